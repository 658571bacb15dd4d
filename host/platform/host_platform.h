#pragma once

// The operating-system work of the host that Qt does not do for us.
//
// One header, two implementations: windows_platform.cpp talks to the Windows API directly and uses
// no Qt at all (it is also compiled on its own with a MinGW cross compiler to keep it honest);
// linux_platform.cpp is the stand-in for the other systems: no console or COM work, and the title
// bar follows the desktop's colour-scheme preference where one can be read.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lidora::host::platform {

// When the program was started under a debugger and has no console of its parent, opens a new
// console and points standard output and standard error at it. Returns true when it did.
bool attachConsoleUnderDebugger();

// Keeps the calling thread in a single-threaded COM apartment while the object lives.
class ComApartment
{
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;

    bool initialised() const { return m_initialised; }

private:
    bool m_initialised = false;
};

// The desktop's preference in the shape of the Windows value "AppsUseLightTheme": 0 for dark,
// 1 (or any other value) for light, nothing when no preference can be read.
std::optional<std::uint32_t> readAppsUseLightTheme();

// Makes the title bar of the native window `nativeWindow` (an HWND on Windows, an X11 window id
// on Linux) dark or light. Returns whether the system took the request.
bool setTitleBarDark(std::uintptr_t nativeWindow, bool dark);

// Recognise native window messages (a Windows MSG*): the desktop's colour scheme changed, the set
// of installed fonts changed. Always false on other systems, where Qt turns such changes into
// QEvent::ThemeChange and refreshes fonts itself.
bool isColorSchemeChangeMessage(const void *nativeMessage);
bool isFontChangeMessage(const void *nativeMessage);

// The entry arguments without the program, as UTF-8 texts. On Windows the command line is read
// and split the Windows way (argc/argv are not used); elsewhere argv is taken as it is. An
// argument that cannot be converted becomes an empty text.
std::vector<std::string> entryArguments(int argc, const char *const *argv);

// Tells the user that the program cannot start: always on standard error; on Windows also in a
// message box when no console shows standard error.
void reportFatalError(const std::string &utf8Message);

} // namespace lidora::host::platform
