#include "core/widgets/photo_picker_sheet.h"

namespace lidora {

QCoro::Task<std::optional<PhotoSource>> showPhotoSourceSheet(QWidget *)
{
    co_return std::nullopt;
}

QCoro::Task<bool> confirmLocalPhoto(QWidget *, QString, QString, QString)
{
    co_return false;
}

} // namespace lidora
