#pragma once

#include "core/platform/file_save_plugin.h"
#include "dialog_parent.h"

namespace lidora::host {

// File save through the system's save dialog (QFileDialog, native where the platform has one).
class QtFileSavePlugin final : public lidora::FileSavePlugin
{
public:
    explicit QtFileSavePlugin(DialogParent dialogParent = {});

    QCoro::Task<std::optional<QString>> saveFile(const QString &suggestedName, const QByteArray &bytes,
                                                 const QString &extension, const QString &mimeType) override;

    // Writes `bytes` to `path` in one step (nothing half-written is left behind); throws
    // std::runtime_error naming the path and the reason when it cannot.
    static void writeFile(const QString &path, const QByteArray &bytes);

private:
    DialogParent m_dialogParent;
};

} // namespace lidora::host
