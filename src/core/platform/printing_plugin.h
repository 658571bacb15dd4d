#pragma once

#include <QCoro/QCoroTask>

#include <QImage>
#include <QList>
#include <QString>

namespace lidora {

// Sends pages to a printer that the user chooses.
//
// The desktop host provides the real one (the system's print dialog); tests register a fake in
// the PluginRegistry instead.
class PrintingPlugin
{
public:
    virtual ~PrintingPlugin() = default;

    // Asks the user for a printer and prints `pages`, one image per sheet, each scaled to fit the
    // printable area with its proportions kept. `jobName` names the job in the print queue.
    // Returns true once the job was handed to the printer, false when the user cancels or there
    // is nothing to print. A printer that fails throws std::runtime_error.
    virtual QCoro::Task<bool> printPages(const QList<QImage> &pages, const QString &jobName) = 0;
};

} // namespace lidora
