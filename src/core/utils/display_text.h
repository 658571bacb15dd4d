#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace lidora {

// The program's Turkish display texts shared by its screens and reports: numbers as "#,##0.##" in
// Turkish (1.234,5), counts with the thousands separator, dates as "dd.MM.yyyy", the page header's
// "dd.MM.yyyy HH:mm", the file-name stamp "yyyy-MM-dd_HH-mm", and the status and account texts.
class DisplayText
{
public:
    // Thousands grouped with ".", decimal comma, at most two decimals, no trailing zeros: 1234.5 gives
    // "1.234,5", 3 gives "3", -0.001 gives "0".
    static QString number(double value);
    // A count of records with the Turkish thousands separator: "1.234".
    static QString count(qint64 records);
    // A ratio as a Turkish percentage with at most one decimal: 0.125 gives "%12,5", 0.1 gives "%10".
    static QString percent(double ratio);
    static QString dateTime(const QDateTime &moment); // "dd.MM.yyyy HH:mm"
    static QString date(const QDate &day);            // "dd.MM.yyyy"
    static QString stamp(const QDateTime &moment);    // "yyyy-MM-dd_HH-mm"

    // The time stamp as "dd.MM.yyyy" in local time, or "-" when it cannot be read.
    static QString isoDate(const QString &text);

    // The text trimmed, or "-" when that is empty.
    static QString dash(const QString &text);
    // An account from code and name (both trimmed): "code - name", the one that is there, or "-".
    static QString accountText(const QString &code, const QString &name);

    // "active" "Devam Ediyor", "completed" "Tamamlandı", "cancelled" "İptal", "all" "Tümü"; others as they are.
    static QString workOrderStatusText(const QString &status);
    // "pending" "Bekliyor", "sent" "Gönderildi", "received" "Teslim Alındı", "completed" "Tamamlandı",
    // "cancelled" "İptal"; others as they are.
    static QString stepStatusText(const QString &status);
    static QString activeText(bool active) { return active ? QStringLiteral("Aktif") : QStringLiteral("Pasif"); }

    // `prefix` + stamp of `now`, without the extension ("cari_raporu_2025-03-07_14-05").
    static QString fileName(const QString &prefix, const QDateTime &now);
};

} // namespace lidora
