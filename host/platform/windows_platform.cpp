// The host's Windows layer, written against the Windows API only (no Qt), so that it can be
// compiled and linked on its own with a MinGW-w64 cross compiler.

#include "host_platform.h"

#include "entry_arguments.h"
#include "title_bar_theme.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <dwmapi.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace lidora::host::platform {

namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDK headers do not name it.
constexpr DWORD kImmersiveDarkModeAttribute = 20;

constexpr wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kLightThemeValue[] = L"AppsUseLightTheme";

std::wstring toWide(const std::string &utf8)
{
    if (utf8.empty())
        return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), length);
    return wide;
}

} // namespace

namespace {

// A GUI program's standard streams point nowhere, also after it attached to a console: open them on
// that console. Streams the parent redirected (to a file or a pipe) are left as they are.
void reopenStandardStreamsOnConsole()
{
    FILE *unused = nullptr;
    if (_fileno(stdout) < 0 && freopen_s(&unused, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (_fileno(stderr) < 0 && freopen_s(&unused, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    // The C++ streams still point at the old C streams' buffers: tie them to the new ones.
    std::ios::sync_with_stdio();
}

} // namespace

bool attachConsoleUnderDebugger()
{
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        // Started from a console: messages (a start-up failure above all) go there.
        reopenStandardStreamsOnConsole();
        return false;
    }
    if (!IsDebuggerPresent() || !AllocConsole())
        return false;
    reopenStandardStreamsOnConsole();
    return true;
}

ComApartment::ComApartment()
{
    const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE means the thread already was in an apartment; it still needs the balancing call.
    m_initialised = SUCCEEDED(result);
}

ComApartment::~ComApartment()
{
    if (m_initialised)
        CoUninitialize();
}

std::optional<std::uint32_t> readAppsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kLightThemeValue,
                                        RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return std::uint32_t(value);
}

bool setTitleBarDark(std::uintptr_t nativeWindow, bool dark)
{
    const HWND window = reinterpret_cast<HWND>(nativeWindow);
    if (!window)
        return false;
    const BOOL enable = dark ? TRUE : FALSE;
    return SUCCEEDED(DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &enable, sizeof(enable)));
}

bool isColorSchemeChangeMessage(const void *nativeMessage)
{
    const auto *message = static_cast<const MSG *>(nativeMessage);
    return message && message->message == WM_DWMCOLORIZATIONCOLORCHANGED;
}

bool isFontChangeMessage(const void *nativeMessage)
{
    const auto *message = static_cast<const MSG *>(nativeMessage);
    return message && message->message == WM_FONTCHANGE;
}

std::vector<std::string> entryArguments(int, const char *const *)
{
    int count = 0;
    LPWSTR *items = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!items)
        return {};
    std::vector<std::u16string> commandLine;
    commandLine.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        // wchar_t is UTF-16 on Windows.
        const wchar_t *item = items[i];
        std::u16string text;
        for (; item && *item; ++item)
            text.push_back(char16_t(*item));
        commandLine.push_back(std::move(text));
    }
    LocalFree(items);
    return entryArgumentsFromUtf16(commandLine);
}

void reportFatalError(const std::string &utf8Message)
{
    std::fputs(utf8Message.c_str(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    // A program started from the desktop has no console: show the reason instead of vanishing.
    if (!GetConsoleWindow()) {
        const std::wstring text = toWide(utf8Message);
        MessageBoxW(nullptr, text.c_str(), L"Lidora", MB_OK | MB_ICONERROR);
    }
}

} // namespace lidora::host::platform
