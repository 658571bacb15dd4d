/*
 * Prints page images once the user confirms a print dialog. printPages sets up a high-resolution
 * QPrinter with the page range, opens a window-modal print dialog and awaits it. Only an accepted
 * dialog leads to paintPages, which puts each image on its own sheet. No pages, cancelling or a
 * destroyed dialog return false.
 */
#include "qt_printing_plugin.h"

#include <QCoro/QCoroSignal>

#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>
#include <stdexcept>

namespace lidora::host {

QtPrintingPlugin::QtPrintingPlugin(DialogParent dialogParent)
    : m_dialogParent(std::move(dialogParent))
{
}

QCoro::Task<bool> QtPrintingPlugin::printPages(const QList<QImage> &pages, const QString &jobName)
{
    const QList<QImage> sheets = pages;
    if (sheets.isEmpty())
        co_return false;

    // The unique_ptr keeps the printer alive across the await, because the dialog refers to it.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    printer->setFromTo(1, int(sheets.size()));

    QWidget *parent = m_dialogParent ? m_dialogParent() : nullptr;
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), parent);
    dialog->setWindowTitle(QString::fromUtf8("Yazdır"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();

    const int result = co_await qCoro(dialog.data(), &QPrintDialog::finished);
    if (!dialog)
        co_return false;
    dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return false;

    paintPages(*printer, sheets);
    co_return true;
}

void QtPrintingPlugin::paintPages(QPrinter &printer, const QList<QImage> &pages)
{
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error(QString::fromUtf8("Yazıcı başlatılamadı: %1").arg(printer.printerName()).toStdString());
    const QRect area = painter.viewport();
    // The first image goes on the sheet that begin() opened, so newPage() is called only between
    // images.
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0 && !printer.newPage()) {
            painter.end();
            throw std::runtime_error(QString::fromUtf8("Yazdırma yarıda kaldı: %1").arg(printer.printerName()).toStdString());
        }
        const QImage &page = pages.at(i);
        // A null image still takes its sheet, which stays blank, so the sheets keep the list's
        // order.
        if (page.isNull())
            continue;
        // For example, a 1000x2000 image in a 4000x4000 area scales to 2000x4000 and is placed
        // 1000 to the right of the area's left edge.
        const QSize fitted = page.size().scaled(area.size(), Qt::KeepAspectRatio);
        const QRect target(area.x() + (area.width() - fitted.width()) / 2,
                           area.y() + (area.height() - fitted.height()) / 2, fitted.width(), fitted.height());
        painter.drawImage(target, page);
    }
    if (!painter.end())
        throw std::runtime_error(QString::fromUtf8("Yazdırma tamamlanamadı: %1").arg(printer.printerName()).toStdString());
}

} // namespace lidora::host
