#pragma once

// How the window's title bar follows the desktop's light or dark preference. Pure functions in
// standard C++ so that both platform layers and the tests share them.

#include <cstdint>
#include <optional>
#include <string_view>

namespace lidora::host {

enum class TitleBarTheme {
    Unchanged, // no preference could be read: leave the system's default look
    Dark,
    Light,
};

// The decision from the value of "AppsUseLightTheme" (or the same value read from another
// desktop): 0 asks for a dark title bar, any other value for a light one, no value changes nothing.
TitleBarTheme titleBarThemeFor(std::optional<std::uint32_t> appsUseLightTheme);

// Turns a desktop colour-scheme text into the same value: "prefer-dark" or "dark" gives 0,
// "prefer-light" or "light" gives 1; surrounding quotes and white space (as `gsettings get`
// prints them) are ignored. Anything else, "default" included, gives nothing.
std::optional<std::uint32_t> lightThemeValueFromColorScheme(std::string_view text);

} // namespace lidora::host
