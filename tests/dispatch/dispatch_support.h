#pragma once

// What the dispatch tests share: a save dialog that writes where the test says, the QR code read back
// from a rendered PDF page, and the JSON of a small work order.

#include "../photo/photo_test_support.h"
#include "../raporlar/pdf_probe.h"
#include "core/platform/file_save_plugin.h"
#include "core/utils/barcode_decoder.h"
#include "core/utils/json.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

#include <optional>
#include <string>

namespace lidora::test {

// Records what the save dialog was asked, writes the bytes into `folder` under the proposed name (or
// answers a cancel when `cancel` is set) and returns the written path.
class RecordingFileSave : public FileSavePlugin
{
public:
    explicit RecordingFileSave(QString folder) : folder(std::move(folder)) {}

    QCoro::Task<std::optional<QString>> saveFile(const QString &suggestedName, const QByteArray &bytes,
                                                 const QString &extension, const QString &mimeType) override
    {
        ++calls;
        name = suggestedName;
        saved = bytes;
        this->extension = extension;
        mime = mimeType;
        if (cancel)
            co_return std::nullopt;
        const QString path = QDir(folder).filePath(suggestedName + QStringLiteral(".pdf"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw std::runtime_error("write failed");
        co_return std::optional<QString>(path);
    }

    QString folder;
    bool cancel = false;
    int calls = 0;
    QString name;
    QByteArray saved;
    QString extension;
    QString mime;
};

// LIDORA_SCREENSHOT_DIR=<folder> keeps a picture of `widget` as <name>.png there, for looking at it.
inline void snap(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("LIDORA_SCREENSHOT_DIR");
    if (dir.isEmpty() || !widget)
        return;
    QTest::qWait(150);
    widget->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

inline bool rasterToolAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

// Renders page 1 of the PDF at `pdfPath` to PNG (pdftoppm, `dpi`) next to it; the PNG's path, or an
// empty text when that failed.
inline QString renderFirstPage(const QString &pdfPath, int dpi = 150)
{
    const QString prefix = pdfPath + QStringLiteral("-page");
    QProcess process;
    process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                               QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                               QStringLiteral("1"), QStringLiteral("-singlefile"), pdfPath, prefix});
    process.waitForFinished(60000);
    const QString png = prefix + QStringLiteral(".png");
    return process.exitCode() == 0 && QFile::exists(png) ? png : QString();
}

// The text of the code found on the rendered first page of a PDF.
inline std::optional<QString> qrFromPdf(const QString &pdfPath, int dpi = 150)
{
    const QString png = renderFirstPage(pdfPath, dpi);
    if (png.isEmpty())
        return std::nullopt;
    return BarcodeDecoder::decodeFile(png);
}

// A picture file holding a QR code of `text` on a white sheet, as a phone photo of a note would.
inline QString qrPicture(const QString &folder, const QString &name, const QString &text)
{
    const QImage code = BarcodeWriter::render(text, BarcodeWriter::Format::QrCode, {240, 240});
    QImage sheet(640, 480, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter(&sheet).drawImage(200, 120, code);
    const QString path = QDir(folder).filePath(name);
    return sheet.save(path) ? path : QString();
}

// One route step as the server sends it; `received` marks it received.
inline boost::json::object stepJson(std::int64_t id, int no, double sent, bool received, std::int64_t toCariId = 31)
{
    boost::json::object step{
        {"id", id},
        {"step_no", no},
        {"to_cari_id", toCariId},
        {"from_cari", boost::json::object{{"cari_code", "CR-0001"}, {"company_name", "Merkez Depo"}}},
        {"to_cari", boost::json::object{{"cari_code", "CR-0031"}, {"company_name", "Yıldız Boya Atölyesi"}}},
        {"carrier_name", ""},
        {"sent_quantity", sent},
        {"waste_quantity", 0},
        {"status", received ? "received" : "sent"},
        {"sent_at", "2025-03-05T11:07:00Z"},
    };
    if (received) {
        step["received_quantity"] = sent;
        step["received_at"] = "2025-03-06T08:00:00Z";
    }
    return step;
}

// A work order answer ({"data": order}) with these steps.
inline QByteArray orderJson(std::int64_t id, boost::json::array steps, const char *status = "active")
{
    boost::json::object order{
        {"id", id},
        {"code", "IE-" + std::to_string(id)},
        {"stock_id", 7},
        {"stock", boost::json::object{{"stock_code", "STK-0007"}, {"name", "Çelik Sac Levha"}, {"barcode", "869123"}}},
        {"initial_quantity", 120},
        {"unit", "KG"},
        {"status", status},
        {"description", ""},
        {"steps", std::move(steps)},
    };
    return json::serialize(boost::json::object{{"data", order}});
}

} // namespace lidora::test
