// Calls every operation of the host's Windows layer so that the MinGW-w64 build links them all
// (registry, DWM, COM, console, command line), next to the pure helpers they share with Linux.

#include "host_platform.h"
#include "title_bar_theme.h"

#include <cstdio>

int main(int argc, char **argv)
{
    namespace platform = lidora::host::platform;
    platform::attachConsoleUnderDebugger();
    const platform::ComApartment com;
    const auto preference = platform::readAppsUseLightTheme();
    const auto theme = lidora::host::titleBarThemeFor(preference);
    if (theme != lidora::host::TitleBarTheme::Unchanged)
        platform::setTitleBarDark(0, theme == lidora::host::TitleBarTheme::Dark);
    const auto arguments = platform::entryArguments(argc, argv);
    const bool messages = platform::isColorSchemeChangeMessage(nullptr) || platform::isFontChangeMessage(nullptr);
    if (argc > 100)
        platform::reportFatalError("unreachable");
    std::printf("%zu %d %d\n", arguments.size(), int(com.initialised()), int(messages));
    return 0;
}
