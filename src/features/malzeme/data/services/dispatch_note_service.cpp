/*
 * Builds and saves the PDF dispatch note for one route step. DispatchNote::from flattens the
 * order, the step, the optional partner account, the firm settings and the print time into one
 * record. prepare fetches the partner account when the step has a destination id, and buildPdf
 * renders the record off the calling thread with fonts loaded on it. save chains prepare, buildPdf
 * and savePdf under a name from fileName, and build lays out the page from top to bottom: parties,
 * summary cards, goods table, transport, the receive QR code and signatures.
 */
#include "features/malzeme/data/services/dispatch_note_service.h"

#include "core/config/app_config.h"
#include "core/pdf/pdf_export.h"
#include "core/pdf/pdf_fonts.h"
#include "core/utils/barcode_decoder.h"
#include "features/malzeme/domain/receive_code.h"
#include "features/malzeme/domain/work_order_rules.h"

#include <QRegularExpression>

namespace lidora {

const QString DispatchNoteService::title = QStringLiteral("Sevk İrsaliyesi");
const QString DispatchNoteService::missingFirmName = QStringLiteral("Firma adı ayarlanmamış");
const QString DispatchNoteService::missingFirmAddress = QStringLiteral("Firma adresi ayarlanmamış");

namespace {

const QColor kInk(0x1E, 0x29, 0x3B);
const QColor kNoteNavy(0x1F, 0x3C, 0x88);
const QColor kNoteGrey(0x64, 0x74, 0x8B);
const QColor kWarning(0xB4, 0x53, 0x09);

// Points on the page; the image is drawn at 512 pixels into this 128-point square, so about 4
// pixels per point.
constexpr qreal kQrSize = 128;   // points on the page
constexpr int kQrPixels = 512;   // drawn crisp at any zoom and print resolution

const pdf::TextStyle kName{11, true, kInk};
const pdf::TextStyle kBody{9, false, kInk};
const pdf::TextStyle kSmall{8, false, kNoteGrey};
// The warning style makes a missing firm setting stand out on the printout.
const pdf::TextStyle kPlaceholder{9, true, kWarning};

QString stamp(const QDateTime &moment)
{
    // Goes into file names, hence underscores and hyphens instead of spaces and colons.
    return moment.toString(QStringLiteral("yyyy-MM-dd_HH-mm"));
}

// Builds up to three lines: the street address, then "district / city", then the tax office and
// number. Each part is trimmed and skipped when empty; for example, an empty district with city
// "Bursa" gives the line "Bursa".
QString partnerAddressOf(const CariModel &cari)
{
    QStringList lines;
    if (const QString address = cari.address.trimmed(); !address.isEmpty())
        lines << address;
    QStringList place;
    for (const QString &part : {cari.district.trimmed(), cari.city.trimmed()}) {
        if (!part.isEmpty())
            place << part;
    }
    if (!place.isEmpty())
        lines << place.join(QStringLiteral(" / "));
    const QString taxOffice = cari.taxOffice.trimmed();
    const QString taxNumber = cari.taxNumber.trimmed();
    if (!taxOffice.isEmpty() || !taxNumber.isEmpty()) {
        QStringList tax;
        if (!taxOffice.isEmpty())
            tax << taxOffice;
        if (!taxNumber.isEmpty())
            tax << taxNumber;
        lines << QStringLiteral("Vergi Dairesi / No: ") + tax.join(QStringLiteral(" / "));
    }
    return lines.join(QLatin1Char('\n'));
}

pdf::BoxColumn senderColumn(const DispatchNote &note)
{
    pdf::BoxColumn column{QStringLiteral("Gönderen"), {}, QString()};
    if (note.firmName.isEmpty())
        column.lines << pdf::StyledText{DispatchNoteService::missingFirmName, kPlaceholder};
    else
        column.lines << pdf::StyledText{note.firmName, kName};
    if (note.firmAddress.isEmpty())
        column.lines << pdf::StyledText{DispatchNoteService::missingFirmAddress, kPlaceholder};
    else
        column.lines << pdf::StyledText{note.firmAddress, kBody};
    return column;
}

pdf::BoxColumn receiverColumn(const DispatchNote &note)
{
    pdf::BoxColumn column{QStringLiteral("Alıcı (Fason Firma)"), {}, QString()};
    // The account line falls back to "-", and the address to a small "Adres kaydı yok" note.
    column.lines << pdf::StyledText{note.partnerName.isEmpty() ? QStringLiteral("-") : note.partnerName, kName};
    if (!note.partnerCode.isEmpty())
        column.lines << pdf::StyledText{QStringLiteral("Cari Kodu: ") + note.partnerCode, kSmall};
    column.lines << (note.partnerAddress.isEmpty() ? pdf::StyledText{QStringLiteral("Adres kaydı yok"), kSmall}
                                                   : pdf::StyledText{note.partnerAddress, kBody});
    return column;
}

} // namespace

QString DispatchNote::receiveCodeText() const
{
    return ReceiveCode::text(orderId, stepNo);
}

DispatchNote DispatchNote::from(const WorkOrderModel &order, const WorkOrderStepModel &step,
                                const std::optional<CariModel> &partner, const QDateTime &printedAt)
{
    DispatchNote note;
    // An order without an id gets 0, which then feeds the receive code and the file name fallback.
    note.orderId = order.id.value_or(0);
    note.orderCode = order.code;
    note.stepNo = step.stepNo;
    note.stockCode = order.stockCode.trimmed();
    note.stockName = order.stockName.trimmed();
    note.quantity = step.sentQuantity;
    note.unit = order.unit;
    note.carrier = step.carrierName.trimmed();
    note.sentAt = step.sentAt;
    // "-" here marks a step with no sending account, which the check below replaces with the
    // firm's name when one is set.
    note.origin = workorder_rules::cariText(step.fromCariCode, step.fromCariName);
    note.printedAt = printedAt;
    note.firmName = AppConfig::current().firmName();
    note.firmAddress = AppConfig::current().firmAddress();
    // A step without a sending account leaves from the firm itself.
    if (note.origin == QLatin1String("-") && !note.firmName.isEmpty())
        note.origin = note.firmName;
    note.partnerCode = step.toCariCode.trimmed();
    note.partnerName = step.toCariName.trimmed();
    // The fetched account overrides the step's copies of code and name only where its own values
    // are non-empty. The address comes from the account alone.
    if (partner) {
        if (!partner->cariCode.trimmed().isEmpty())
            note.partnerCode = partner->cariCode.trimmed();
        const QString name = partner->companyName.trimmed().isEmpty() ? partner->authorizedName.trimmed()
                                                                       : partner->companyName.trimmed();
        if (!name.isEmpty())
            note.partnerName = name;
        note.partnerAddress = partnerAddressOf(*partner);
    }
    return note;
}

// The clock stamps each prepared note with the time it is printed.
DispatchNoteService::DispatchNoteService(CariApiService accounts)
    : m_accounts(std::move(accounts))
    , m_clock([] { return QDateTime::currentDateTime(); })
{
}

pdf::Document::Result DispatchNoteService::build(const pdf::Fonts &fonts, const DispatchNote &note)
{
    pdf::Document document(fonts);
    document.setInfo({title + QStringLiteral(" ") + note.orderCode, QStringLiteral("Lidora"),
                      QStringLiteral("Lidora Mobil Uygulaması")});
    document.setMargins(QMarginsF(30, 28, 30, 26));
    const QString subtitle = QStringLiteral("İş Emri ") + note.orderCode + QStringLiteral(" • Rota Adımı ")
        + QString::number(note.stepNo);
    pdf::BannerHeader::Content header{QStringLiteral("LIDORA"), title, subtitle,
                                      QStringLiteral("Düzenleme: ") + note.printedAt.toString(QStringLiteral("dd.MM.yyyy HH:mm"))};
    document.setHeader(std::make_unique<pdf::BannerHeader>(header), 16);
    document.setFooter(std::make_unique<pdf::LineFooter>(QStringLiteral("Lidora mobil uygulaması tarafından oluşturulmuştur."),
                                                         QStringLiteral("Sayfa %1 / %2")),
                       10);

    pdf::BoxRowStyle parties;
    parties.minHeight = 96;
    document.add<pdf::BoxRow>(QList<pdf::BoxColumn>{senderColumn(note), receiverColumn(note)}, parties);
    document.add<pdf::Spacer>(12);

    document.add<pdf::SummaryCards>(QList<pdf::SummaryItem>{
        {QStringLiteral("İş Emri"), note.orderCode},
        {QStringLiteral("Rota Adımı"), QString::number(note.stepNo)},
        {QStringLiteral("Sevk Tarihi"), workorder_rules::dateText(note.sentAt)},
    });
    document.add<pdf::Spacer>(12);

    pdf::TableStyle table;
    table.body = pdf::TextStyle{9.5, false, kInk};
    table.header = pdf::TextStyle{8.5, true, Qt::white};
    table.padding = QMarginsF(7, 6, 7, 6);
    const QList<pdf::TableColumn> columns{
        {QStringLiteral("Stok Kodu"), 1.2, {}},
        {QStringLiteral("Stok Adı"), 2.8, {}},
        {QStringLiteral("Miktar"), 1.1, {}},
        {QStringLiteral("Birim"), 0.8, {}},
    };
    // A single goods row, with "-" in place of empty stock texts.
    const QList<QList<pdf::TableCell>> rows{{
        note.stockCode.isEmpty() ? QStringLiteral("-") : note.stockCode,
        note.stockName.isEmpty() ? QStringLiteral("-") : note.stockName,
        workorder_rules::formatQuantity(note.quantity),
        note.unit,
    }};
    document.add<pdf::Table>(columns, rows, table);
    document.add<pdf::Spacer>(12);

    // The carrier when the step names one; otherwise a line to write the name and plate on.
    pdf::BoxColumn origin{QStringLiteral("Çıkış Yeri"), {pdf::StyledText{note.origin, kBody}}, QString()};
    pdf::BoxColumn carrier{QStringLiteral("Taşıyıcı"), {}, QString()};
    if (note.carrier.isEmpty())
        carrier.foot = QStringLiteral("Ad Soyad / Araç Plakası");
    else
        carrier.lines << pdf::StyledText{note.carrier, kName};
    pdf::BoxRowStyle transport;
    transport.minHeight = 58;
    document.add<pdf::BoxRow>(QList<pdf::BoxColumn>{origin, carrier}, transport);
    document.add<pdf::Spacer>(16);

    // The same text goes into the QR image and is also printed beneath it in small grey type.
    const QString code = note.receiveCodeText();
    QImage qr = BarcodeWriter::render(code, BarcodeWriter::Format::QrCode, QSize(kQrPixels, kQrPixels), 2);
    // One bit per pixel: written losslessly into the PDF, so the code stays sharp for any reader.
    if (!qr.isNull())
        qr = qr.convertToFormat(QImage::Format_Mono);
    document.add<pdf::ImageBlock>(qr, QSizeF(kQrSize, kQrSize), Qt::AlignHCenter);
    document.add<pdf::Spacer>(4);
    document.add<pdf::Paragraph>(QStringLiteral("Teslim almak için bu kodu Lidora'da okutun."),
                                 pdf::TextStyle{8.5, true, kNoteNavy, 0, Qt::AlignHCenter});
    document.add<pdf::Paragraph>(code, pdf::TextStyle{7, false, kNoteGrey, 0, Qt::AlignHCenter});
    document.add<pdf::Spacer>(18);

    pdf::BoxRowStyle signatures;
    signatures.minHeight = 124;
    signatures.footGap = 40;
    const QString sender = note.firmName.isEmpty() ? QString() : note.firmName;
    document.add<pdf::BoxRow>(
        QList<pdf::BoxColumn>{
            {QStringLiteral("Teslim Eden"), {pdf::StyledText{sender, kBody}}, QStringLiteral("Ad Soyad / İmza / Tarih")},
            {QStringLiteral("Teslim Alan"), {pdf::StyledText{note.partnerName, kBody}},
             QStringLiteral("Ad Soyad / İmza / Kaşe / Tarih")},
        },
        signatures);
    return document.render();
}

QString DispatchNoteService::fileName(const DispatchNote &note)
{
    // Any character other than a letter, digit, underscore or hyphen becomes "_"; for example, "İE
    // 12/3" becomes "İE_12_3".
    static const QRegularExpression unsafe(QStringLiteral(R"([^\p{L}\p{N}_-])"));
    QString code = note.orderCode.trimmed();
    code.replace(unsafe, QStringLiteral("_"));
    // A code of only spaces trims to empty and falls back to the numeric order id.
    if (code.isEmpty())
        code = QString::number(note.orderId);
    return QStringLiteral("sevk_irsaliyesi_") + code + QStringLiteral("_adim") + QString::number(note.stepNo)
        + QLatin1Char('_') + stamp(note.printedAt);
}

QCoro::Task<DispatchNote> DispatchNoteService::prepare(WorkOrderModel order, WorkOrderStepModel step)
{
    std::optional<CariModel> partner;
    // Without a destination id no request is made, and from() keeps the step's own account texts.
    if (step.toCariId)
        partner = co_await m_accounts.fetchCariById(*step.toCariId);
    co_return DispatchNote::from(order, step, partner, m_clock());
}

QCoro::Task<QByteArray> DispatchNoteService::buildPdf(DispatchNote note)
{
    const pdf::Fonts fonts = pdf::PdfFonts::load(); // the font database is set up on this thread
    // Fonts and note are captured by value, so the off-thread build touches nothing owned by the
    // caller.
    std::function<pdf::Document::Result()> build = [fonts, note] { return DispatchNoteService::build(fonts, note); };
    co_return co_await pdf::renderOffThread(std::move(build));
}

QCoro::Task<std::optional<QString>> DispatchNoteService::save(WorkOrderModel order, WorkOrderStepModel step)
{
    // The partner lookup finishes before rendering, because the note must be complete before its
    // bytes are built.
    const DispatchNote note = co_await prepare(std::move(order), std::move(step));
    QByteArray bytes = co_await buildPdf(note);
    co_return co_await pdf::savePdf(fileName(note), std::move(bytes));
}

} // namespace lidora
