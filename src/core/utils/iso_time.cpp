/*
 * Parses the server's time stamps by hand, one character at a time. Small helpers read fixed-width
 * digit runs, and parseIsoTime moves a single position forward through the date, an optional time
 * and fraction, and an optional zone. QDate and QTime decide whether the numbers form a real date
 * and time, and any text left at the end rejects the whole stamp.
 */
#include "core/utils/iso_time.h"

#include <QTimeZone>

namespace lidora {

namespace {

// Reads `count` decimal digits at `pos` into `value`.
bool digits(QStringView s, qsizetype pos, int count, int &value)
{
    // Checking the length first makes a short text fail instead of reading past its end.
    if (pos + count > s.size())
        return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = s[pos + i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        // Accumulates left to right: "2025" gives 2, 20, 202, 2025.
        value = value * 10 + (c - u'0');
    }
    return true;
}

bool isDigitAt(QStringView s, qsizetype pos)
{
    return pos < s.size() && s[pos].unicode() >= u'0' && s[pos].unicode() <= u'9';
}

// Reads ":MM" or "MM" at `pos` and moves past it.
bool field(QStringView s, qsizetype &pos, int &value)
{
    // The colon is optional, so both "14:05" and "1405" read the minutes.
    if (pos < s.size() && s[pos] == QLatin1Char(':'))
        ++pos;
    if (!digits(s, pos, 2, value))
        return false;
    pos += 2;
    return true;
}

} // namespace

std::optional<QDateTime> parseIsoTime(QStringView text)
{
    const QStringView s = text.trimmed();
    int year = 0, month = 0, day = 0;
    // Short-circuit order matters: s[4] and s[7] are read only after the size check has shown
    // there are at least ten characters.
    if (!digits(s, 0, 4, year) || s.size() < 10 || s[4] != QLatin1Char('-') || !digits(s, 5, 2, month)
        || s[7] != QLatin1Char('-') || !digits(s, 8, 2, day))
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    qsizetype pos = 10;

    int hour = 0, minute = 0, second = 0, msec = 0;
    // The separator counts only when a digit follows it. In "2025-03-07 Z" the time is skipped,
    // the space is passed over below, and "Z" is read as the zone.
    if (pos < s.size() && (s[pos] == QLatin1Char('T') || s[pos] == QLatin1Char('t') || s[pos] == QLatin1Char(' '))
        && isDigitAt(s, pos + 1)) {
        if (!digits(s, pos + 1, 2, hour))
            return std::nullopt;
        // Moves past the separator and the two hour digits.
        pos += 3;
        if ((pos < s.size() && s[pos] == QLatin1Char(':')) || isDigitAt(s, pos)) {
            if (!field(s, pos, minute))
                return std::nullopt;
            if ((pos < s.size() && s[pos] == QLatin1Char(':')) || isDigitAt(s, pos)) {
                if (!field(s, pos, second))
                    return std::nullopt;
                if (pos < s.size() && (s[pos] == QLatin1Char('.') || s[pos] == QLatin1Char(',')) && isDigitAt(s, pos + 1)) {
                    ++pos;
                    int count = 0;
                    // Only the first three digits are kept. ".123456" gives 123 with count 6, and
                    // ".5" gives 5 with count 1.
                    while (isDigitAt(s, pos)) {
                        if (count < 3)
                            msec = msec * 10 + (s[pos].unicode() - u'0');
                        ++count;
                        ++pos;
                    }
                    if (count > 9)
                        return std::nullopt;
                    // Scales a short fraction up to milliseconds: ".5" becomes 5, then 50, then
                    // 500.
                    for (int place = count; place < 3; ++place)
                        msec *= 10;
                }
            }
        }
    }
    // Rejects values such as hour 24 or minute 60.
    const QTime time(hour, minute, second, msec);
    if (!time.isValid())
        return std::nullopt;

    while (pos < s.size() && s[pos].isSpace())
        ++pos;
    // A stamp without a zone is taken as local time.
    if (pos == s.size())
        return QDateTime(date, time, Qt::LocalTime);
    int offsetSeconds = 0;
    if (s[pos] == QLatin1Char('Z') || s[pos] == QLatin1Char('z')) {
        ++pos;
    } else if (s[pos] == QLatin1Char('+') || s[pos] == QLatin1Char('-')) {
        const int sign = s[pos] == QLatin1Char('-') ? -1 : 1;
        int hours = 0, minutes = 0;
        if (!digits(s, pos + 1, 2, hours))
            return std::nullopt;
        pos += 3;
        // Offset minutes are optional, so "+03" is three hours, and "+0330" or "+03:30" adds
        // thirty minutes.
        if (pos < s.size()) {
            if (!field(s, pos, minutes))
                return std::nullopt;
        }
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        // "-05:30" gives -(5·3600 + 30·60) = -19800.
        offsetSeconds = sign * (hours * 3600 + minutes * 60);
    } else {
        return std::nullopt;
    }
    if (pos != s.size())
        return std::nullopt;
    // Builds the moment in a fixed-offset zone, where "Z" means offset 0, and then converts it to
    // local time.
    return QDateTime(date, time, QTimeZone(offsetSeconds)).toLocalTime();
}

} // namespace lidora
