#pragma once

#include "features/cari/data/models/cari_model.h"
#include "features/malzeme/data/models/work_order_model.h"
#include "features/stok/data/models/stock_model.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace lidora {

// A range of whole days, both ends included, in local time.
struct DateRange
{
    QDate start;
    QDate end;
    bool operator==(const DateRange &) const = default;
};

// The filters of the current-account tab. `status` is "all", "active" or "passive".
struct CariReportFilter
{
    QString search;
    std::optional<CariType> kind;
    QString status = QStringLiteral("all");
    std::optional<DateRange> range;
};

// The filters of the stock tab. `status` is "all", "active" or "passive"; `photo` is "all",
// "with_photo" or "without_photo".
struct StockReportFilter
{
    QString search;
    QString status = QStringLiteral("all");
    QString photo = QStringLiteral("all");
    std::optional<DateRange> range;
};

// The filters of the work order tab. `status` is "all", "active", "completed" or "cancelled".
struct WorkOrderReportFilter
{
    QString search;
    QString status = QStringLiteral("active");
    std::optional<DateRange> range;
};

// The filters of the subcontractor waste tab: a text matched against subcontractor and process, and
// the days whose receipts count (all days without a range).
struct FasonReportFilter
{
    QString search;
    std::optional<DateRange> range;
};

// What goes into a report: the records that pass the tab's filters, in report order, and the one-line
// summary of the filters that the report prints under its title.
class ReportFilters
{
public:
    // Without a range every record passes; with one, the time stamp read as ISO 8601 in local time must
    // lie between 00:00 of the start day and 23:59:59.999 of the end day. An unreadable stamp fails.
    static bool inDateRange(const QString &createdAt, const std::optional<DateRange> &range);
    // The query trimmed and lower-cased is a substring of the fields joined with blanks, lower-cased.
    static bool matches(const QStringList &fields, const QString &query);
    // "active" keeps active records, "passive" the others, anything else all.
    static bool statusMatches(bool isActive, const QString &status);

    // Sorted by name, lower-cased, by character code.
    static QList<StockModel> stocks(const QList<StockModel> &all, const StockReportFilter &filter);
    // The trimmed address begins with "http".
    static bool hasPhoto(const QString &photoUrl);
    // Sorted by company name, lower-cased, by character code.
    static QList<CariModel> caris(const QList<CariModel> &all, const CariReportFilter &filter);
    // Sorted by id, highest first (no id counts as 0).
    static QList<WorkOrderModel> workOrders(const QList<WorkOrderModel> &all, const WorkOrderReportFilter &filter);

    static QString stockSummary(const StockReportFilter &filter);
    static QString cariSummary(const CariReportFilter &filter);
    static QString workOrderSummary(const WorkOrderReportFilter &filter);
    static QString fasonSummary(const FasonReportFilter &filter);
    // The days a waste report covers: the range, or every day a time stamp can name.
    static DateRange fasonDays(const FasonReportFilter &filter);
    // "Tarih: dd.MM.yyyy - dd.MM.yyyy", or empty without a range.
    static QString rangeText(const std::optional<DateRange> &range);
    // "Aktif", "Pasif" or "Tümü".
    static QString statusText(const QString &status);
    // The parts that are not empty, joined with " • ".
    static QString join(const QStringList &parts);
    // Sorts by the key lower-cased, by character code; equal keys keep their order.
    template <typename T, typename Key>
    static void sortByLowerCase(QList<T> &list, Key key)
    {
        std::stable_sort(list.begin(), list.end(), [&key](const T &a, const T &b) {
            return QString::compare(key(a).toLower(), key(b).toLower(), Qt::CaseSensitive) < 0;
        });
    }
};

} // namespace lidora
