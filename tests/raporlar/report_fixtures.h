/*
 * Builds model records whose fields follow from a small number, so the report tests can predict
 * codes, names and gaps without listing them. cari, order and stock pad the number to four digits
 * in their codes, for example 7 gives "CR-0007", "IE-0007" or "STK-0007", and step derives its id
 * from the step number. Some fields alternate with the number: a missing authorized name, a
 * district of spaces, a barcode wrapped in spaces. These let the reports' handling of empty and
 * padded values be checked. twelveCaris mixes kinds, activity and one name holding every Turkish
 * letter.
 */
#pragma once

// Records for the report tests: current accounts and work orders with Turkish texts.

#include "features/cari/data/models/cari_model.h"
#include "features/malzeme/data/models/work_order_model.h"
#include "features/stok/data/models/stock_model.h"

#include <QList>

namespace lidora::test {

// Worked example: cari(3) gets "CR-0003" and no authorized name because 3 % 3 == 0, while cari(4)
// gets a district of two spaces, which the PDF test expects to print as "İstanbul / -". createdAt
// carries a "Z" suffix, so it is a UTC stamp.
inline CariModel cari(int n, CariType type = CariType::musteri, bool active = true, const QString &name = {})
{
    CariModel c;
    c.id = n;
    c.cariCode = QStringLiteral("CR-%1").arg(n, 4, 10, QLatin1Char('0'));
    c.cariType = type;
    c.companyName = name.isEmpty() ? QStringLiteral("Firma %1 Ltd").arg(n) : name;
    c.authorizedName = (n % 3 == 0) ? QString() : QStringLiteral("Yetkili %1").arg(n);
    c.phone = QStringLiteral("0212 555 %1").arg(n, 4, 10, QLatin1Char('0'));
    c.city = QStringLiteral("İstanbul");
    c.district = (n % 4 == 0) ? QStringLiteral("  ") : QStringLiteral("Kadıköy");
    c.isActive = active;
    c.createdAt = QStringLiteral("2025-03-05T10:00:00Z");
    return c;
}

// Twelve accounts: nine active, two of kind fason, one with every Turkish letter in its name.
inline QList<CariModel> twelveCaris()
{
    QList<CariModel> list;
    for (int n = 1; n <= 12; ++n) {
        // n 4 and 9 are fason, the other odd numbers tedarikci and the other even numbers musteri;
        // n <= 9 makes 1 to 9 active and 10 to 12 passive.
        const CariType type = (n == 4 || n == 9) ? CariType::fason : (n % 2 ? CariType::tedarikci : CariType::musteri);
        list << cari(n, type, n <= 9, n == 5 ? QStringLiteral("Çağrı Şişe Ğüşıöç ĞÜŞİÖÇ") : QString());
    }
    return list;
}

inline WorkOrderStepModel step(int no, const QString &from, const QString &to, double sent,
                               std::optional<double> received, double waste, const QString &status)
{
    WorkOrderStepModel s;
    s.id = no * 10;
    s.stepNo = no;
    s.fromCariCode = from;
    s.fromCariName = QStringLiteral("Çıkış Firması");
    s.toCariCode = to;
    s.toCariName = QStringLiteral("Varış Atölyesi");
    s.sentQuantity = sent;
    s.receivedQuantity = received;
    s.wasteQuantity = waste;
    s.status = status;
    return s;
}

// The default createdAt has no zone suffix, so it is read as local time; steps are moved into the
// order rather than copied.
inline WorkOrderModel order(int id, const QString &status, QList<WorkOrderStepModel> steps = {},
                            const QString &createdAt = QStringLiteral("2025-03-05T09:30:00"))
{
    WorkOrderModel o;
    o.id = id;
    o.code = QStringLiteral("IE-%1").arg(id, 4, 10, QLatin1Char('0'));
    o.stockCode = QStringLiteral("STK-%1").arg(id, 4, 10, QLatin1Char('0'));
    o.stockName = QStringLiteral("Döküm Gövde %1").arg(id);
    o.initialQuantity = 1234.5;
    o.unit = QStringLiteral("KG");
    o.status = status;
    o.description = QStringLiteral("Açıklama %1").arg(id);
    o.createdAt = createdAt;
    o.steps = std::move(steps);
    return o;
}

// Odd ids get a barcode with a space on each side, for example stock(3) gives " 86900003 ", and
// even ids get none, which the barcode search rows rely on.
inline StockModel stock(qint64 id, const QString &name, double quantity, bool active = true, const QString &photoUrl = {})
{
    StockModel s;
    s.id = id;
    s.stockCode = QStringLiteral("STK-%1").arg(id, 4, 10, QLatin1Char('0'));
    s.name = name;
    s.unit = QStringLiteral("KG");
    s.quantity = quantity;
    s.purchasePrice = 1250.5;
    s.salePrice = 1999.99;
    s.barcode = id % 2 ? QStringLiteral(" 8690000%1 ").arg(id) : QString();
    s.description = QStringLiteral("Açıklama %1").arg(id);
    s.photoUrl = photoUrl;
    s.isActive = active;
    s.createdAt = QStringLiteral("2025-03-05T10:00:00Z");
    return s;
}

} // namespace lidora::test
