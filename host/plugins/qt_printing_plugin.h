#pragma once

#include "core/platform/printing_plugin.h"
#include "dialog_parent.h"

class QPrinter;

namespace lidora::host {

// Printing through the system's print dialog and Qt PrintSupport.
class QtPrintingPlugin final : public lidora::PrintingPlugin
{
public:
    explicit QtPrintingPlugin(DialogParent dialogParent = {});

    QCoro::Task<bool> printPages(const QList<QImage> &pages, const QString &jobName) override;

    // Paints `pages` on `printer`, one per sheet, each scaled into the printable area with its
    // proportions kept and centred. Throws std::runtime_error when the printer fails.
    static void paintPages(QPrinter &printer, const QList<QImage> &pages);

private:
    DialogParent m_dialogParent;
};

} // namespace lidora::host
