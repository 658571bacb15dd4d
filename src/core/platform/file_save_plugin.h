#pragma once

#include <QCoro/QCoroTask>

#include <QByteArray>
#include <QString>

#include <optional>

namespace lidora {

// Saves bytes into a file that the user chooses.
//
// The desktop host provides the real one (a native save dialog); tests register a fake in the
// PluginRegistry instead.
class FileSavePlugin
{
public:
    virtual ~FileSavePlugin() = default;

    // Asks the user where to save `bytes`, proposing `suggestedName`. `extension` ("pdf" or ".pdf")
    // is added to the proposed name and to a chosen name that lacks it; it and `mimeType`
    // ("application/pdf") narrow the dialog's file filter. Writes the bytes and returns the saved
    // path, or nothing when the user cancels. A file that cannot be written throws
    // std::runtime_error whose text names the path and the reason.
    virtual QCoro::Task<std::optional<QString>> saveFile(const QString &suggestedName,
                                                         const QByteArray &bytes,
                                                         const QString &extension,
                                                         const QString &mimeType) = 0;
};

} // namespace lidora
