#pragma once

#include "core/platform/file_selector_plugin.h"
#include "dialog_parent.h"

namespace lidora::host {

// Picture selection through the system's open dialog (QFileDialog, native where the platform has
// one), filtered to the picture formats that Qt can read.
class QtFileSelectorPlugin final : public lidora::FileSelectorPlugin
{
public:
    explicit QtFileSelectorPlugin(DialogParent dialogParent = {});

    QCoro::Task<std::optional<QString>> pickImage() override;

    // The dialog's filter, e.g. "Resimler (*.bmp *.jpeg *.jpg *.png)".
    static QString imageNameFilter();

private:
    DialogParent m_dialogParent;
};

} // namespace lidora::host
