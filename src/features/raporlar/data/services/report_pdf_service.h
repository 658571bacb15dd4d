#pragma once

#include "core/pdf/pdf_layout.h"
#include "features/cari/data/models/cari_model.h"
#include "features/fason/domain/fason_figures.h"
#include "features/malzeme/data/models/work_order_model.h"
#include "features/raporlar/data/services/report_photo_loader.h"
#include "features/stok/data/models/stock_model.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace lidora {

// Turns an already filtered list of records into a PDF report and saves it where the user chooses
// (through the file-save plug-in). The document is laid out and painted off the window's thread; only
// the finished bytes come back. Photos of the stock report are downloaded first (ReportPhotoLoader).
class ReportPdfService
{
public:
    ReportPdfService();

    // Each returns the saved path, or nothing when the user cancelled the save dialog. Errors of building
    // or saving reach the caller; missing fonts and photos are not errors.
    QCoro::Task<std::optional<QString>> saveCariReport(QString filterSummary, QList<CariModel> caris);
    QCoro::Task<std::optional<QString>> saveWorkOrderReport(QString filterSummary, QList<WorkOrderModel> orders);
    QCoro::Task<std::optional<QString>> saveStockReport(QString filterSummary, QList<StockModel> stocks);
    QCoro::Task<std::optional<QString>> saveFasonWasteReport(QString filterSummary, fason::WasteFigures figures);

    // The document bytes alone, built off the window's thread (tests, benchmarks).
    QCoro::Task<QByteArray> buildCariPdf(QString filterSummary, QList<CariModel> caris);
    QCoro::Task<QByteArray> buildWorkOrderPdf(QString filterSummary, QList<WorkOrderModel> orders);
    // Downloads the photos first (at most six at a time), then lays the report out.
    QCoro::Task<QByteArray> buildStockPdf(QString filterSummary, QList<StockModel> stocks);
    QCoro::Task<QByteArray> buildFasonWastePdf(QString filterSummary, fason::WasteFigures figures);

    // The clock of the page header and the file name (tests fix it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // The limits of the photo downloads (tests shorten the deadline).
    void setPhotoLimits(ReportPhotoLoader::Limits limits) { m_photoLimits = limits; }

    static const QString cariTitle;
    static const QString stockTitle;
    static const QString workOrderTitle;
    static const QString fasonWasteTitle;

    // What every report shares: fonts, the building time, the title and the header's subtitle.
    struct Frame
    {
        pdf::Fonts fonts;
        QDateTime now;
        QString title;
        QString subtitle;
        bool landscape = false;
    };
    // Pure builders: safe on a worker thread.
    static pdf::Document::Result buildCari(const Frame &frame, const QList<CariModel> &caris);
    static pdf::Document::Result buildWorkOrders(const Frame &frame, const QList<WorkOrderModel> &orders);
    static pdf::Document::Result buildStocks(const Frame &frame, const QList<StockModel> &stocks,
                                             const QHash<qint64, QImage> &photos);
    static pdf::Document::Result buildFasonWaste(const Frame &frame, const fason::WasteFigures &figures);

private:
    Frame frame(const QString &title, const QString &filterSummary, qsizetype count, bool landscape) const;
    // Runs `build` on the thread pool and returns its bytes (or raises its error).
    static QCoro::Task<QByteArray> runOffThread(std::function<pdf::Document::Result()> build);
    // Opens the save dialog with "<prefix><stamp>" and the bytes.
    QCoro::Task<std::optional<QString>> save(QString prefix, QByteArray bytes);

    std::function<QDateTime()> m_clock;
    ReportPhotoLoader::Limits m_photoLimits;
};

} // namespace lidora
