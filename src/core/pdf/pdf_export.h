#pragma once

#include "core/pdf/pdf_layout.h"

#include <QCoro/QCoroTask>
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Building a document off the window's thread and handing its bytes to the file-save plug-in: what
// every printed document of the program (reports, dispatch notes) does the same way.
namespace lidora::pdf {

// Runs `build` on the thread pool and returns its bytes; an exception thrown there reaches the caller.
QCoro::Task<QByteArray> renderOffThread(std::function<Document::Result()> build);

// Offers `bytes` to the user's save dialog as `fileName` + ".pdf" through the file-save plug-in. The
// saved path, or nothing when the user cancelled. Raises std::runtime_error when no plug-in is there
// ("Dosya kaydetme penceresi kullanılamıyor.") or the file cannot be written.
QCoro::Task<std::optional<QString>> savePdf(QString fileName, QByteArray bytes);

} // namespace lidora::pdf
