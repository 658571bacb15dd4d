// Runs the host's Windows layer for real (scripts/windows runs it under Wine): reads the title-bar
// preference from the registry, creates a real window and asks DWM for the matching title bar,
// splits the command line the Windows way, and attaches to the console it was started from.
// Prints one "name: value" line per check; scripts/windows compares them with what it set up.

#include "host_platform.h"
#include "title_bar_theme.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

const char *themeName(lidora::host::TitleBarTheme theme)
{
    switch (theme) {
    case lidora::host::TitleBarTheme::Dark:
        return "dark";
    case lidora::host::TitleBarTheme::Light:
        return "light";
    case lidora::host::TitleBarTheme::Unchanged:
        break;
    }
    return "unchanged";
}

} // namespace

int main(int argc, char **argv)
{
    namespace platform = lidora::host::platform;
    const bool newConsole = platform::attachConsoleUnderDebugger();
    // A process attached to a console shares it with at least itself.
    DWORD consoleProcesses[4];
    const DWORD sharing = GetConsoleProcessList(consoleProcesses, 4);
    std::printf("console: %s\n", newConsole ? "new" : (sharing > 1 ? "parent's" : (sharing == 1 ? "own" : "none")));
    const platform::ComApartment com;
    std::printf("com: %d\n", int(com.initialised()));

    const auto preference = platform::readAppsUseLightTheme();
    if (preference)
        std::printf("AppsUseLightTheme: %u\n", unsigned(*preference));
    else
        std::printf("AppsUseLightTheme: none\n");
    const auto theme = lidora::host::titleBarThemeFor(preference);
    std::printf("theme: %s\n", themeName(theme));

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"LidoraWineProbe";
    const bool registered = RegisterClassW(&windowClass) != 0;
    HWND window = registered ? CreateWindowExW(0, L"LidoraWineProbe", L"Lidora - Orvessa", WS_OVERLAPPEDWINDOW,
                                               10, 10, 640, 480, nullptr, nullptr, windowClass.hInstance, nullptr)
                             : nullptr;
    std::printf("window: %s\n", window ? "created" : "failed");
    if (window && theme != lidora::host::TitleBarTheme::Unchanged) {
        const bool taken = platform::setTitleBarDark(reinterpret_cast<std::uintptr_t>(window),
                                                     theme == lidora::host::TitleBarTheme::Dark);
        std::printf("dark attribute requested: %d, taken: %d\n", int(theme == lidora::host::TitleBarTheme::Dark), int(taken));
    }
    if (window)
        DestroyWindow(window);

    const auto arguments = platform::entryArguments(argc, argv);
    std::printf("arguments: %zu\n", arguments.size());
    for (const std::string &argument : arguments)
        std::printf("argument: %s\n", argument.c_str());
    std::fflush(stdout);
    return 0;
}
