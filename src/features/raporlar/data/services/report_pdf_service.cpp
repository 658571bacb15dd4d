/*
 * Builds four PDF reports (cari, work orders, stock, fason waste) and saves them. Each save method
 * builds the report bytes and passes them to pdf::savePdf with a time-stamped name. Building first
 * makes a Frame on the calling thread (fonts, clock time, title, a subtitle from the filter
 * summary and record count). A closure then captures the frame and records by value, and a static
 * builder runs off the thread through pdf::renderOffThread. Every builder keeps one order:
 * setUpDocument, summary cards, a spacer, then either an empty-state box with an early render or
 * the tables. The stock report downloads photos first, keyed by stock id, and its builder looks
 * them up per row.
 */
#include "features/raporlar/data/services/report_pdf_service.h"

#include "core/pdf/pdf_export.h"
#include "core/pdf/pdf_fonts.h"
#include "features/cari/domain/enums/cari_type.h"
#include "features/fason/domain/fason_texts.h"
#include "core/utils/display_text.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace lidora {

// These titles go into the document info and the banner header through Frame::title.
const QString ReportPdfService::cariTitle = QStringLiteral("Cari Raporu");
const QString ReportPdfService::stockTitle = QStringLiteral("Stok Raporu");
const QString ReportPdfService::workOrderTitle = QStringLiteral("Malzeme ve İş Emri Raporu");
const QString ReportPdfService::fasonWasteTitle = QStringLiteral("Fason Fire Raporu");

namespace {

const QColor kNavy(0x1F, 0x3C, 0x88);
const QColor kGrey(0x64, 0x74, 0x8B);
// kLightBox frames each work order's heading box in the route details. addEmptyState builds its
// own BoxStyle instead.
const pdf::BoxStyle kLightBox{QColor(0xF8, 0xFA, 0xFC), QColor(0xD9, 0xE0, 0xEA), 0.8, 8};

// Page, header, footer and document information shared by the three reports.
void setUpDocument(pdf::Document &document, const ReportPdfService::Frame &frame)
{
    document.setInfo({frame.title, QStringLiteral("Lidora"), QStringLiteral("Lidora Mobil Uygulaması")});
    document.setLandscape(frame.landscape);
    document.setMargins(QMarginsF(26, 24, 26, 24));
    // The header's time is frame.now, read when the frame was made, not when the document is
    // rendered on the worker thread.
    pdf::BannerHeader::Content header{QStringLiteral("LIDORA"), frame.title, frame.subtitle,
                                      DisplayText::dateTime(frame.now)};
    document.setHeader(std::make_unique<pdf::BannerHeader>(header), 14);
    // The footer format carries two placeholders; LineFooter is left to fill them.
    document.setFooter(std::make_unique<pdf::LineFooter>(QStringLiteral("Lidora mobil uygulaması tarafından oluşturulmuştur."),
                                                         QStringLiteral("Sayfa %1 / %2")),
                       10);
}

void addEmptyState(pdf::Document &document, const QString &message)
{
    const pdf::TextStyle style{11, false, kGrey, 0, Qt::AlignHCenter};
    document.add<pdf::InfoBox>(QList<pdf::StyledText>{{message, style}}, std::nullopt,
                               pdf::BoxStyle{QColor(0xF8, 0xFA, 0xFC), QColor(0xE2, 0xE8, 0xF0), 0.8, 8},
                               QMarginsF(16, 22, 16, 22));
}

// For example, value 12.5 with unit "kg" gives DisplayText::number(12.5), a space, then "kg"; an
// empty unit leaves a trailing space.
QString pdfQuantityText(double value, const QString &unit)
{
    return DisplayText::number(value) + QLatin1Char(' ') + unit;
}

// Matches are exact: any other status, including empty or differently cased text, falls through to
// grey.
QColor statusColor(const QString &status)
{
    if (status == QLatin1String("active"))
        return QColor(0x05, 0x96, 0x69);
    if (status == QLatin1String("completed"))
        return QColor(0x25, 0x63, 0xEB);
    if (status == QLatin1String("cancelled"))
        return QColor(0xDC, 0x26, 0x26);
    return kGrey;
}

void addStepTable(pdf::Document &document, const WorkOrderModel &order)
{
    // The steps are copied so sorting leaves the order untouched. stable_sort keeps steps with
    // equal stepNo in their stored order.
    QList<WorkOrderStepModel> steps = order.steps;
    std::stable_sort(steps.begin(), steps.end(),
                     [](const WorkOrderStepModel &a, const WorkOrderStepModel &b) { return a.stepNo < b.stepNo; });
    QList<QList<pdf::TableCell>> rows;
    rows.reserve(steps.size());
    for (const WorkOrderStepModel &step : std::as_const(steps)) {
        rows << QList<pdf::TableCell>{
            QString::number(step.stepNo),
            DisplayText::accountText(step.fromCariCode, step.fromCariName),
            DisplayText::accountText(step.toCariCode, step.toCariName),
            pdfQuantityText(step.sentQuantity, order.unit),
            step.receivedQuantity ? pdfQuantityText(*step.receivedQuantity, order.unit) : QStringLiteral("-"),
            pdfQuantityText(step.wasteQuantity, order.unit),
            DisplayText::stepStatusText(step.status),
        };
    }
    // The columns must stay in the same order and count as the cells built above; a column added
    // to one list must be added to the other.
    const QList<pdf::TableColumn> columns{
        {QStringLiteral("Adım"), 0.7, {}},       {QStringLiteral("Çıkış"), 1.7, {}},  {QStringLiteral("Varış"), 1.7, {}},
        {QStringLiteral("Gönderilen"), 1.1, {}}, {QStringLiteral("Teslim"), 1.1, {}}, {QStringLiteral("Fire"), 0.9, {}},
        {QStringLiteral("Durum"), 1.0, {}},
    };
    document.add<pdf::Table>(columns, rows);
}

} // namespace

// The wall clock is the default; setClock replaces it for both the header time and the file name.
ReportPdfService::ReportPdfService()
    : m_clock([] { return QDateTime::currentDateTime(); })
{
}

// Fonts are loaded anew on each call. With filterSummary "Tümü" and count 3, the subtitle is "Tümü
// • " followed by DisplayText::count(3) and " kayıt".
ReportPdfService::Frame ReportPdfService::frame(const QString &title, const QString &filterSummary, qsizetype count,
                                                bool landscape) const
{
    Frame frame;
    frame.fonts = pdf::PdfFonts::load();
    frame.now = m_clock();
    frame.title = title;
    frame.subtitle = filterSummary + QStringLiteral(" • ") + DisplayText::count(count) + QStringLiteral(" kayıt");
    frame.landscape = landscape;
    return frame;
}

pdf::Document::Result ReportPdfService::buildCari(const Frame &frame, const QList<CariModel> &caris)
{
    pdf::Document document(frame.fonts);
    setUpDocument(document, frame);
    // Counts run over the whole list, so an empty list still shows three cards with zeros before
    // the empty-state box.
    const auto active = std::count_if(caris.begin(), caris.end(), [](const CariModel &c) { return c.isActive; });
    const auto fason = std::count_if(caris.begin(), caris.end(),
                                     [](const CariModel &c) { return c.cariType == CariType::fason; });
    document.add<pdf::SummaryCards>(QList<pdf::SummaryItem>{
        {QStringLiteral("Toplam Cari"), QString::number(caris.size())},
        {QStringLiteral("Aktif Kayıt"), QString::number(active)},
        {QStringLiteral("Fason Firma"), QString::number(fason)},
    });
    document.add<pdf::Spacer>(14);
    // With no records the document ends after the message box, so no header-only table is drawn.
    if (caris.isEmpty()) {
        addEmptyState(document, QStringLiteral("Seçilen filtrelere uygun cari kaydı bulunamadı."));
        return document.render();
    }
    QList<QList<pdf::TableCell>> rows;
    rows.reserve(caris.size());
    for (const CariModel &cari : caris) {
        rows << QList<pdf::TableCell>{
            cari.cariCode,
            cari.companyName,
            cariTypeLabel(cari.cariType),
            DisplayText::dash(cari.authorizedName),
            DisplayText::dash(cari.phone),
            DisplayText::dash(cari.city) + QStringLiteral(" / ") + DisplayText::dash(cari.district),
            DisplayText::activeText(cari.isActive),
        };
    }
    const QList<pdf::TableColumn> columns{
        {QStringLiteral("Kod"), 1.0, {}},     {QStringLiteral("Firma / Ünvan"), 2.4, {}}, {QStringLiteral("Tür"), 1.1, {}},
        {QStringLiteral("Yetkili"), 1.6, {}}, {QStringLiteral("Telefon"), 1.4, {}},       {QStringLiteral("İl / İlçe"), 1.7, {}},
        {QStringLiteral("Durum"), 0.9, {}},
    };
    document.add<pdf::Table>(columns, rows);
    return document.render();
}

pdf::Document::Result ReportPdfService::buildWorkOrders(const Frame &frame, const QList<WorkOrderModel> &orders)
{
    pdf::Document document(frame.fonts);
    setUpDocument(document, frame);
    // Statuses are compared exactly with "active" and "completed"; any other status counts only
    // toward the total.
    const auto active = std::count_if(orders.begin(), orders.end(),
                                      [](const WorkOrderModel &o) { return o.status == QLatin1String("active"); });
    const auto completed = std::count_if(orders.begin(), orders.end(),
                                         [](const WorkOrderModel &o) { return o.status == QLatin1String("completed"); });
    document.add<pdf::SummaryCards>(QList<pdf::SummaryItem>{
        {QStringLiteral("Toplam İş Emri"), QString::number(orders.size())},
        {QStringLiteral("Devam Eden"), QString::number(active)},
        {QStringLiteral("Tamamlanan"), QString::number(completed)},
    });
    document.add<pdf::Spacer>(14);
    if (orders.isEmpty()) {
        addEmptyState(document, QStringLiteral("Seçilen filtrelere uygun malzeme kaydı bulunamadı."));
        return document.render();
    }
    QList<QList<pdf::TableCell>> rows;
    rows.reserve(orders.size());
    for (const WorkOrderModel &order : orders) {
        rows << QList<pdf::TableCell>{
            order.code,
            order.stockCode + QLatin1Char('\n') + order.stockName,
            pdfQuantityText(order.initialQuantity, order.unit),
            order.currentCariText(),
            pdfQuantityText(order.totalWaste(), order.unit),
            DisplayText::workOrderStatusText(order.status),
            DisplayText::isoDate(order.createdAt),
        };
    }
    const QList<pdf::TableColumn> columns{
        {QStringLiteral("İş Emri"), 1.1, {}},     {QStringLiteral("Stok"), 2.0, {}},        {QStringLiteral("İlk Miktar"), 1.2, {}},
        {QStringLiteral("Mevcut Cari"), 1.9, {}}, {QStringLiteral("Toplam Fire"), 1.1, {}}, {QStringLiteral("Durum"), 1.1, {}},
        {QStringLiteral("Tarih"), 1.1, {}},
    };
    document.add<pdf::Table>(columns, rows);

    // The route section repeats every order in the same order as the table above, each with a
    // heading box and then its own sorted step table.
    document.add<pdf::Spacer>(18);
    document.add<pdf::Paragraph>(QStringLiteral("Rota Detayları"), pdf::TextStyle{14, true, kNavy});
    document.add<pdf::Spacer>(8);
    for (const WorkOrderModel &order : orders) {
        QList<pdf::StyledText> left{
            {order.code + QStringLiteral(" • ") + order.stockCode + QStringLiteral(" - ") + order.stockName,
             pdf::TextStyle{10, true, kNavy}}};
        // The description is trimmed before the check, so a whitespace-only description adds no
        // line.
        if (!order.description.trimmed().isEmpty())
            left << pdf::StyledText{order.description.trimmed(), pdf::TextStyle{8, false, kGrey}};
        const pdf::StyledText status{DisplayText::workOrderStatusText(order.status),
                                     pdf::TextStyle{8.5, true, statusColor(order.status), 0, Qt::AlignRight}};
        document.add<pdf::InfoBox>(left, status, kLightBox);
        document.add<pdf::Spacer>(6);
        // An order without steps gets a grey note instead of an empty step table.
        if (order.steps.isEmpty())
            document.add<pdf::Paragraph>(QStringLiteral("Rota kaydı bulunmuyor."), pdf::TextStyle{8, false, kGrey});
        else
            addStepTable(document, order);
        document.add<pdf::Spacer>(12);
    }
    return document.render();
}

pdf::Document::Result ReportPdfService::buildStocks(const Frame &frame, const QList<StockModel> &stocks,
                                                    const QHash<qint64, QImage> &photos)
{
    pdf::Document document(frame.fonts);
    setUpDocument(document, frame);
    // Quantities are added across all stocks whatever their unit; an empty list leaves 0.
    double quantity = 0;
    for (const StockModel &stock : stocks)
        quantity += stock.quantity;
    const auto active = std::count_if(stocks.begin(), stocks.end(), [](const StockModel &s) { return s.isActive; });
    document.add<pdf::SummaryCards>(QList<pdf::SummaryItem>{
        {QStringLiteral("Toplam Stok"), QString::number(stocks.size())},
        {QStringLiteral("Toplam Miktar"), DisplayText::number(quantity)},
        {QStringLiteral("Aktif Kayıt"), QString::number(active)},
    });
    document.add<pdf::Spacer>(14);
    if (stocks.isEmpty()) {
        addEmptyState(document, QStringLiteral("Seçilen filtrelere uygun stok kaydı bulunamadı."));
        return document.render();
    }
    QList<QList<pdf::TableCell>> rows;
    rows.reserve(stocks.size());
    for (const StockModel &stock : stocks) {
        // Every row gets an image cell with the same size, radius and placeholder, whether or not
        // a photo exists.
        pdf::ImageCell photo;
        photo.size = QSizeF(38, 38);
        photo.radius = 6;
        photo.placeholder = QStringLiteral("Yok");
        // A stock without an id never gets a photo. An id missing from photos makes QHash::value
        // return a null QImage, the same as no photo; how that draws is left to ImageCell.
        if (stock.id)
            photo.image = photos.value(*stock.id);
        rows << QList<pdf::TableCell>{
            photo,
            stock.stockCode,
            stock.name,
            DisplayText::dash(stock.barcode),
            pdfQuantityText(stock.quantity, stock.unit),
            DisplayText::number(stock.purchasePrice) + QStringLiteral(" / ") + DisplayText::number(stock.salePrice),
            DisplayText::activeText(stock.isActive),
        };
    }
    const QList<pdf::TableColumn> columns{
        {QStringLiteral("Görsel"), 0, 50.0},        {QStringLiteral("Kod"), 1.0, {}},   {QStringLiteral("Stok Adı"), 2.2, {}},
        {QStringLiteral("Barkod"), 1.4, {}},        {QStringLiteral("Miktar"), 1.2, {}}, {QStringLiteral("Alış / Satış"), 1.4, {}},
        {QStringLiteral("Durum"), 0.9, {}},
    };
    document.add<pdf::Table>(columns, rows);
    return document.render();
}

pdf::Document::Result ReportPdfService::buildFasonWaste(const Frame &frame, const fason::WasteFigures &figures)
{
    pdf::Document document(frame.fonts);
    setUpDocument(document, frame);
    // The card counts come from the precomputed figures, not from the rows below.
    document.add<pdf::SummaryCards>(QList<pdf::SummaryItem>{
        {QStringLiteral("Fasoncu"), QString::number(figures.partners.size())},
        {QStringLiteral("Teslim Alınan Sevk"), QString::number(figures.steps)},
        {QStringLiteral("Genel Fire Oranı"), fason::rateText(figures.rate)},
    });
    document.add<pdf::Spacer>(14);
    // Only rows decide the empty state: partners are not checked, and the card above still shows
    // their count.
    if (figures.rows.isEmpty()) {
        addEmptyState(document, QStringLiteral("Seçilen tarih aralığında teslim alınan fason sevki bulunamadı."));
        return document.render();
    }

    document.add<pdf::Paragraph>(QStringLiteral("Fasoncu Bazında"), pdf::TextStyle{14, true, kNavy});
    document.add<pdf::Spacer>(8);
    QList<QList<pdf::TableCell>> partnerRows;
    partnerRows.reserve(figures.partners.size());
    for (const fason::PartnerWaste &partner : figures.partners) {
        partnerRows << QList<pdf::TableCell>{
            partner.partner.text(),
            QString::number(partner.steps),
            fason::unitsText(partner.sent),
            fason::unitsText(partner.waste),
            fason::rateText(partner.rate),
        };
    }
    const QList<pdf::TableColumn> partnerColumns{
        {QStringLiteral("Fasoncu"), 2.6, {}},    {QStringLiteral("Teslim"), 0.8, {}}, {QStringLiteral("Gönderilen"), 1.8, {}},
        {QStringLiteral("Fire"), 1.8, {}},       {QStringLiteral("Fire Oranı"), 1.0, {}},
    };
    document.add<pdf::Table>(partnerColumns, partnerRows);

    document.add<pdf::Spacer>(18);
    document.add<pdf::Paragraph>(QStringLiteral("İşlem Bazında"), pdf::TextStyle{14, true, kNavy});
    document.add<pdf::Spacer>(8);
    QList<QList<pdf::TableCell>> rows;
    rows.reserve(figures.rows.size());
    // Both the cell texts and the headers come from fason helpers, so their count and order are
    // kept there.
    for (const fason::WasteRow &row : figures.rows) {
        QList<pdf::TableCell> cells;
        for (const QString &text : fason::wasteRowCells(row))
            cells << pdf::TableCell(text);
        rows << cells;
    }
    const QStringList headers = fason::wasteColumnHeaders();
    // With eight shares, header i gets shares[i]. Any header past the eighth gets 1.0 through
    // QList::value, so with 9 headers the ninth column has share 1.0; extra shares beyond the
    // headers are ignored.
    const QList<double> shares{2.4, 2.0, 0.8, 0.7, 1.1, 1.2, 1.0, 1.0};
    QList<pdf::TableColumn> columns;
    for (int i = 0; i < headers.size(); ++i)
        columns << pdf::TableColumn{headers.at(i), shares.value(i, 1.0), {}};
    pdf::TableStyle style;
    // Only this table sets repeatHeader, since its per-operation list is the one most likely to
    // run across pages.
    style.repeatHeader = true;
    document.add<pdf::Table>(columns, rows, style);
    return document.render();
}

QCoro::Task<QByteArray> ReportPdfService::runOffThread(std::function<pdf::Document::Result()> build)
{
    co_return co_await pdf::renderOffThread(std::move(build));
}

QCoro::Task<QByteArray> ReportPdfService::buildCariPdf(QString filterSummary, QList<CariModel> caris)
{
    // Cari and fason reports are landscape; work order and stock reports are portrait.
    const Frame f = frame(cariTitle, filterSummary, caris.size(), true);
    // The closure captures the frame and records by value, so it owns what it reads while running
    // on another thread.
    std::function<pdf::Document::Result()> build = [f, caris] { return buildCari(f, caris); };
    co_return co_await runOffThread(std::move(build));
}

QCoro::Task<QByteArray> ReportPdfService::buildWorkOrderPdf(QString filterSummary, QList<WorkOrderModel> orders)
{
    const Frame f = frame(workOrderTitle, filterSummary, orders.size(), false);
    std::function<pdf::Document::Result()> build = [f, orders] { return buildWorkOrders(f, orders); };
    co_return co_await runOffThread(std::move(build));
}

QCoro::Task<QByteArray> ReportPdfService::buildStockPdf(QString filterSummary, QList<StockModel> stocks)
{
    QList<ReportPhotoLoader::Request> requests;
    for (const StockModel &stock : std::as_const(stocks)) {
        // Only stocks with an id and a trimmed URL starting with "http" (which includes https) are
        // requested; the rest simply print the placeholder.
        if (stock.id && stock.photoUrl.trimmed().startsWith(QLatin1String("http")))
            requests << ReportPhotoLoader::Request{*stock.id, stock.photoUrl.trimmed()};
    }
    ReportPhotoLoader loader(m_photoLimits);
    // Photos are awaited before the frame is built, so the header time falls after the downloads
    // finish.
    const QHash<qint64, QImage> photos = co_await loader.load(std::move(requests));
    const Frame f = frame(stockTitle, filterSummary, stocks.size(), false);
    std::function<pdf::Document::Result()> build = [f, stocks, photos] { return buildStocks(f, stocks, photos); };
    co_return co_await runOffThread(std::move(build));
}

QCoro::Task<QByteArray> ReportPdfService::buildFasonWastePdf(QString filterSummary, fason::WasteFigures figures)
{
    const Frame f = frame(fasonWasteTitle, filterSummary, figures.rows.size(), true);
    std::function<pdf::Document::Result()> build = [f, figures] { return buildFasonWaste(f, figures); };
    co_return co_await runOffThread(std::move(build));
}

QCoro::Task<std::optional<QString>> ReportPdfService::saveFasonWasteReport(QString filterSummary, fason::WasteFigures figures)
{
    // The save dialog opens only after the bytes are fully built; a build error propagates before
    // any dialog appears.
    QByteArray bytes = co_await buildFasonWastePdf(std::move(filterSummary), std::move(figures));
    co_return co_await save(QStringLiteral("fason_fire_raporu_"), std::move(bytes));
}

QCoro::Task<std::optional<QString>> ReportPdfService::saveStockReport(QString filterSummary, QList<StockModel> stocks)
{
    QByteArray bytes = co_await buildStockPdf(std::move(filterSummary), std::move(stocks));
    co_return co_await save(QStringLiteral("stok_raporu_"), std::move(bytes));
}

QCoro::Task<std::optional<QString>> ReportPdfService::saveCariReport(QString filterSummary, QList<CariModel> caris)
{
    QByteArray bytes = co_await buildCariPdf(std::move(filterSummary), std::move(caris));
    co_return co_await save(QStringLiteral("cari_raporu_"), std::move(bytes));
}

QCoro::Task<std::optional<QString>> ReportPdfService::saveWorkOrderReport(QString filterSummary,
                                                                          QList<WorkOrderModel> orders)
{
    QByteArray bytes = co_await buildWorkOrderPdf(std::move(filterSummary), std::move(orders));
    co_return co_await save(QStringLiteral("malzeme_raporu_"), std::move(bytes));
}

QCoro::Task<std::optional<QString>> ReportPdfService::save(QString prefix, QByteArray bytes)
{
    // The clock is read again here, so the file name's stamp can differ from the time printed in
    // the header.
    co_return co_await pdf::savePdf(DisplayText::fileName(prefix, m_clock()), std::move(bytes));
}

} // namespace lidora
