/*
 * Runs a document build on Qt's thread pool, awaits its bytes from a coroutine, and hands finished
 * bytes to the file-save plug-in from the registry. The two tasks share no state: the bytes
 * renderOffThread yields are what savePdf takes.
 */
#include "core/pdf/pdf_export.h"

#include "core/platform/plugin_registry.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <stdexcept>

namespace lidora::pdf {

QCoro::Task<QByteArray> renderOffThread(std::function<Document::Result()> build)
{
    // Carries either the bytes or the caught exception, so the future always completes with a
    // value and the coroutine rethrows the exception itself on its own side.
    struct Outcome
    {
        QByteArray bytes;
        std::exception_ptr error;
    };
    // `build` is moved into the lambda. Only the bytes of its Result are kept; the page count is
    // dropped.
    QFuture<Outcome> future = QtConcurrent::run([build = std::move(build)]() -> Outcome {
        try {
            return Outcome{build().bytes, nullptr};
        } catch (...) {
            return Outcome{{}, std::current_exception()};
        }
    });
    const Outcome outcome = co_await future;
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return outcome.bytes;
}

QCoro::Task<std::optional<QString>> savePdf(QString fileName, QByteArray bytes)
{
    // Held across the wait: the pointer keeps the plug-in alive until the dialog has answered.
    const std::shared_ptr<FileSavePlugin> plugin = PluginRegistry::instance().fileSave();
    // Checked before the wait, so a missing plug-in fails at once and no dialog is shown.
    if (!plugin)
        throw std::runtime_error("Dosya kaydetme penceresi kullanılamıyor.");
    co_return co_await plugin->saveFile(fileName, bytes, QStringLiteral(".pdf"), QStringLiteral("application/pdf"));
}

} // namespace lidora::pdf
