/*
 * Formats numbers, counts, percentages, dates and status codes as Turkish display text. Numbers go
 * through a Turkish locale with at most two decimals, and trailing zeros are stripped; percent
 * builds on number. Dates use fixed day-first patterns, while stamp uses a year-first pattern for
 * file names. The status mappers translate the codes they know and pass any others through
 * unchanged.
 */
#include "core/utils/display_text.h"

#include "core/utils/iso_time.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace lidora {

QString DisplayText::number(double value)
{
    // NaN and the infinities show as 0.
    if (!std::isfinite(value))
        return QStringLiteral("0");
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    // Round to two decimals first (half away from zero), so "-0,00" cannot appear.
    double rounded = std::round(value * 100.0) / 100.0;
    // For example, -0.004 rounds to -0, which compares equal to 0 and is replaced by positive
    // zero.
    if (rounded == 0)
        rounded = 0; // drops the sign of -0
    QString text = turkish.toString(rounded, 'f', 2);
    const QString decimal = turkish.decimalPoint();
    // Zeros are stripped only when a decimal separator is present, so 12.50 shows as 12,5, 3.00 as
    // 3, and 100 keeps its zeros.
    if (text.contains(decimal)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(decimal))
            text.chop(decimal.size());
    }
    return text;
}

QString DisplayText::count(qint64 records)
{
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    return turkish.toString(records);
}

QString DisplayText::percent(double ratio)
{
    if (!std::isfinite(ratio))
        return QStringLiteral("-");
    // The ratio is rounded to tenths of a percent, with the sign first: 0.12345 gives 123.45, then
    // 12.3, shown as %12,3.
    return QLatin1Char('%') + number(std::round(ratio * 1000.0) / 10.0);
}

QString DisplayText::dateTime(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString DisplayText::date(const QDate &day)
{
    return day.toString(QStringLiteral("dd.MM.yyyy"));
}

QString DisplayText::stamp(const QDateTime &moment)
{
    // Year first and without colons or spaces, so that stamps sort by time and fit in file names.
    return moment.toString(QStringLiteral("yyyy-MM-dd_HH-mm"));
}

QString DisplayText::isoDate(const QString &text)
{
    const std::optional<QDateTime> moment = parseIsoTime(text);
    // Text that does not parse shows as a dash.
    return moment ? date(moment->date()) : QStringLiteral("-");
}

QString DisplayText::dash(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("-") : trimmed;
}

QString DisplayText::accountText(const QString &code, const QString &name)
{
    const QString c = code.trimmed();
    const QString n = name.trimmed();
    // Both parts are trimmed first; an empty side is dropped, so a code alone shows without the
    // separator.
    if (c.isEmpty() && n.isEmpty())
        return QStringLiteral("-");
    if (c.isEmpty())
        return n;
    if (n.isEmpty())
        return c;
    return c + QStringLiteral(" - ") + n;
}

QString DisplayText::workOrderStatusText(const QString &status)
{
    if (status == QLatin1String("all"))
        return QStringLiteral("Tümü");
    if (status == QLatin1String("active"))
        return QStringLiteral("Devam Ediyor");
    if (status == QLatin1String("completed"))
        return QStringLiteral("Tamamlandı");
    if (status == QLatin1String("cancelled"))
        return QStringLiteral("İptal");
    // An unknown code is returned unchanged instead of getting a default label.
    return status;
}

QString DisplayText::stepStatusText(const QString &status)
{
    if (status == QLatin1String("pending"))
        return QStringLiteral("Bekliyor");
    if (status == QLatin1String("sent"))
        return QStringLiteral("Gönderildi");
    if (status == QLatin1String("received"))
        return QStringLiteral("Teslim Alındı");
    if (status == QLatin1String("completed"))
        return QStringLiteral("Tamamlandı");
    if (status == QLatin1String("cancelled"))
        return QStringLiteral("İptal");
    return status;
}

QString DisplayText::fileName(const QString &prefix, const QDateTime &now)
{
    // The prefix is joined to the stamp directly, with no separator between them.
    return prefix + stamp(now);
}

} // namespace lidora
