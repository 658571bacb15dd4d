#pragma once

#include <QDateTime>
#include <QStringView>

#include <optional>

namespace lidora {

// The one reader of the server's time stamps, for every screen and report.
//
// Reads an ISO 8601 date or date-time in the widest form the back-end may send:
//   YYYY-MM-DD
//   then optionally "T", "t" or a space, and HH, HH:MM or HHMM, HH:MM:SS or HHMMSS,
//   the seconds optionally followed by "." or "," and 1 to 9 digits of fraction (milliseconds kept),
//   then optionally spaces and a zone: "Z", "z", +HH, +HHMM or +HH:MM (or "-").
// Blanks around the text are ignored. A stamp with a zone is converted to local time; one without is
// taken as local time. Anything else (an impossible date or time, text after the stamp) reads as
// nothing.
std::optional<QDateTime> parseIsoTime(QStringView text);

} // namespace lidora
