/*
 * Filters the stock, current-account and work order lists for the report tabs and builds the
 * one-line summary each report prints. Each list function walks every record once and drops it at
 * the first failing test: text search, then active status, then the photo or account type or work
 * order status test, then the date range. What is left is sorted: stocks and accounts by
 * lower-cased name, keeping input order on ties, and work orders by id, highest first. The summary
 * functions build labelled parts and pass them to join, which drops the empty ones, such as a
 * blank search or a missing range. fasonDays gives the waste computation a day span even when no
 * range is chosen.
 */
#include "features/raporlar/domain/report_filters.h"

#include "core/utils/iso_time.h"
#include "core/utils/display_text.h"

#include <algorithm>

namespace lidora {

bool ReportFilters::inDateRange(const QString &createdAt, const std::optional<DateRange> &range)
{
    if (!range)
        return true;
    const std::optional<QDateTime> moment = parseIsoTime(createdAt);
    // Once a range is set, a record whose stamp is blank or unreadable is dropped rather than
    // kept.
    if (!moment)
        return false;
    // For a range of 1 to 3 March, a stamp at 3 March 23:30 local time passes and one at 4 March
    // 00:00 fails.
    const QDateTime from(range->start, QTime(0, 0), Qt::LocalTime);
    const QDateTime to(range->end, QTime(23, 59, 59, 999), Qt::LocalTime);
    return *moment >= from && *moment <= to;
}

bool ReportFilters::matches(const QStringList &fields, const QString &query)
{
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty())
        return true;
    // The fields are joined with blanks, so a query can span two neighbouring fields: "AB" and
    // "CD" become "ab cd", which contains "b c".
    return fields.join(QLatin1Char(' ')).toLower().contains(needle);
}

bool ReportFilters::statusMatches(bool isActive, const QString &status)
{
    if (status == QLatin1String("active"))
        return isActive;
    if (status == QLatin1String("passive"))
        return !isActive;
    // Any other value, "all" or an empty string included, keeps every record.
    return true;
}

bool ReportFilters::hasPhoto(const QString &photoUrl)
{
    // Both http and https addresses pass, and so does one with blanks around it; a blank value or
    // a path without a scheme does not.
    return photoUrl.trimmed().startsWith(QLatin1String("http"));
}

QList<StockModel> ReportFilters::stocks(const QList<StockModel> &all, const StockReportFilter &filter)
{
    QList<StockModel> kept;
    for (const StockModel &stock : all) {
        if (!matches({stock.stockCode, stock.name, stock.barcode, stock.description}, filter.search))
            continue;
        if (!statusMatches(stock.isActive, filter.status))
            continue;
        // With "all" or any other value, neither photo test applies.
        if (filter.photo == QLatin1String("with_photo") && !hasPhoto(stock.photoUrl))
            continue;
        if (filter.photo == QLatin1String("without_photo") && hasPhoto(stock.photoUrl))
            continue;
        if (!inDateRange(stock.createdAt, filter.range))
            continue;
        kept << stock;
    }
    // Sorting runs after filtering, so only the kept records are ordered.
    sortByLowerCase(kept, [](const StockModel &s) { return s.name; });
    return kept;
}

QList<CariModel> ReportFilters::caris(const QList<CariModel> &all, const CariReportFilter &filter)
{
    QList<CariModel> kept;
    for (const CariModel &cari : all) {
        if (!matches({cari.cariCode, cari.companyName, cari.authorizedName, cari.phone, cari.email, cari.city, cari.district},
                     filter.search))
            continue;
        if (!statusMatches(cari.isActive, filter.status))
            continue;
        // An unset kind keeps every account type; a set one must match exactly.
        if (filter.kind && cari.cariType != *filter.kind)
            continue;
        if (!inDateRange(cari.createdAt, filter.range))
            continue;
        kept << cari;
    }
    sortByLowerCase(kept, [](const CariModel &c) { return c.companyName; });
    return kept;
}

QList<WorkOrderModel> ReportFilters::workOrders(const QList<WorkOrderModel> &all, const WorkOrderReportFilter &filter)
{
    QList<WorkOrderModel> kept;
    for (const WorkOrderModel &order : all) {
        // The search field list is built only when a query is set. It includes every step's
        // sender, receiver, carrier and note, so an order matches a query that names any partner
        // on its route.
        if (!filter.search.trimmed().isEmpty()) {
            QStringList fields{order.code, order.stockCode, order.stockName, order.barcode, order.currentCariText(),
                               order.description};
            for (const WorkOrderStepModel &step : order.steps)
                fields << step.fromCariCode << step.fromCariName << step.toCariCode << step.toCariName << step.carrierName
                       << step.note;
            if (!matches(fields, filter.search))
                continue;
        }
        // Only "all" skips this test. Any other value must equal the order's status exactly.
        if (filter.status != QLatin1String("all") && order.status != filter.status)
            continue;
        if (!inDateRange(order.createdAt, filter.range))
            continue;
        kept << order;
    }
    // Orders without an id count as 0. They sort after every positive id and keep their input
    // order among themselves.
    std::stable_sort(kept.begin(), kept.end(), [](const WorkOrderModel &a, const WorkOrderModel &b) {
        return a.id.value_or(0) > b.id.value_or(0);
    });
    return kept;
}

QString ReportFilters::rangeText(const std::optional<DateRange> &range)
{
    if (!range)
        return {};
    return QStringLiteral("Tarih: ") + DisplayText::date(range->start) + QStringLiteral(" - ") + DisplayText::date(range->end);
}

QString ReportFilters::statusText(const QString &status)
{
    if (status == QLatin1String("active"))
        return QStringLiteral("Aktif");
    if (status == QLatin1String("passive"))
        return QStringLiteral("Pasif");
    return QStringLiteral("Tümü");
}

QString ReportFilters::join(const QStringList &parts)
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            kept << part;
    }
    // For example, the parts "", "Durum: Aktif", "Görsel: Tümü" and "" give "Durum: Aktif •
    // Görsel: Tümü".
    return kept.join(QStringLiteral(" • "));
}

namespace {

QString searchPart(const QString &search)
{
    const QString trimmed = search.trimmed();
    // A blank search gives an empty part, which join then leaves out of the summary.
    return trimmed.isEmpty() ? QString() : QStringLiteral("Arama: ") + trimmed;
}

} // namespace

QString ReportFilters::stockSummary(const StockReportFilter &filter)
{
    // Any photo value other than the two named ones prints as "Tümü".
    QString photo = QStringLiteral("Tümü");
    if (filter.photo == QLatin1String("with_photo"))
        photo = QStringLiteral("Görselli");
    else if (filter.photo == QLatin1String("without_photo"))
        photo = QStringLiteral("Görselsiz");
    return join({searchPart(filter.search), QStringLiteral("Durum: ") + statusText(filter.status),
                 QStringLiteral("Görsel: ") + photo, rangeText(filter.range)});
}

QString ReportFilters::cariSummary(const CariReportFilter &filter)
{
    // Without a kind, the type part reads "Cari tipi: Tümü".
    return join({searchPart(filter.search),
                 QStringLiteral("Cari tipi: ") + (filter.kind ? cariTypeLabel(*filter.kind) : QStringLiteral("Tümü")),
                 QStringLiteral("Durum: ") + statusText(filter.status), rangeText(filter.range)});
}

QString ReportFilters::workOrderSummary(const WorkOrderReportFilter &filter)
{
    return join({searchPart(filter.search), QStringLiteral("Durum: ") + DisplayText::workOrderStatusText(filter.status),
                 rangeText(filter.range)});
}

QString ReportFilters::fasonSummary(const FasonReportFilter &filter)
{
    // The waste summary always has a date part: without a range it prints "Tarih: Tüm tarihler"
    // rather than leaving the part out.
    return join({searchPart(filter.search), filter.range ? rangeText(filter.range) : QStringLiteral("Tarih: Tüm tarihler")});
}

DateRange ReportFilters::fasonDays(const FasonReportFilter &filter)
{
    if (filter.range)
        return *filter.range;
    // Fixed outer dates stand for "no limit", so the waste computation always receives two valid
    // dates.
    return DateRange{QDate(1000, 1, 1), QDate(9999, 12, 30)};
}

} // namespace lidora
