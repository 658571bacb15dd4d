#include "password_input.h"

#include <sodium.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace lidora::server {

namespace {

// One line from standard input without its line end; nothing at the end of the input.
std::optional<std::string> readLine()
{
    std::string line;
    if (!std::getline(std::cin, line) && line.empty())
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// Asks on the terminal with echo turned off (and back on afterwards, also on failure). Echo goes
// off before the prompt appears, so that nothing typed after the prompt is ever shown.
std::optional<std::string> askHidden(const char *prompt)
{
    termios saved{};
    const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        quiet.c_lflag |= ECHONL;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    auto line = readLine();
    if (terminal)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    return line;
}

void wipe(std::string &text)
{
    if (!text.empty())
        sodium_memzero(text.data(), text.size());
}

} // namespace

PasswordInput readNewPassword()
{
    PasswordInput input;
    if (!isatty(STDIN_FILENO)) {
        input.password = readLine();
        if (!input.password || input.password->empty()) {
            input.password.reset();
            input.error = "no password on standard input";
        }
        return input;
    }
    auto first = askHidden("New password: ");
    if (!first || first->empty()) {
        input.error = "no password was typed";
        return input;
    }
    auto second = askHidden("Type it again: ");
    if (!second || *second != *first) {
        wipe(*first);
        if (second)
            wipe(*second);
        input.error = "the two passwords differ";
        return input;
    }
    wipe(*second);
    input.password = std::move(first);
    return input;
}

} // namespace lidora::server
