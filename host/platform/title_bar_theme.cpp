/*
 * Maps the light-theme value to a title-bar choice and parses desktop colour-scheme text into that
 * value.
 */
#include "title_bar_theme.h"

namespace lidora::host {

TitleBarTheme titleBarThemeFor(std::optional<std::uint32_t> appsUseLightTheme)
{
    if (!appsUseLightTheme)
        return TitleBarTheme::Unchanged;
    return *appsUseLightTheme == 0 ? TitleBarTheme::Dark : TitleBarTheme::Light;
}

std::optional<std::uint32_t> lightThemeValueFromColorScheme(std::string_view text)
{
    // gsettings prints e.g. 'prefer-dark' in quotes with a newline; trimming these from both ends
    // leaves prefer-dark, giving 0. Text made only of them gives nothing.
    constexpr std::string_view trimmed = " \t\r\n'\"";
    const auto first = text.find_first_not_of(trimmed);
    if (first == std::string_view::npos)
        return std::nullopt;
    const auto last = text.find_last_not_of(trimmed);
    // first was found, so last exists and the length is at least 1.
    const std::string_view value = text.substr(first, last - first + 1);
    if (value == "prefer-dark" || value == "dark")
        return 0u;
    if (value == "prefer-light" || value == "light")
        return 1u;
    return std::nullopt;
}

} // namespace lidora::host
