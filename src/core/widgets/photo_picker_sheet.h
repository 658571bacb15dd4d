#pragma once

#include "core/services/photo_service.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWidget;

namespace lidora {

// The chooser of a photo's source: a bottom panel titled "Fotoğraf Ekle" with a camera and a gallery
// entry. Nothing when the user closes it (a click outside the panel, Escape).
QCoro::Task<std::optional<PhotoSource>> showPhotoSourceSheet(QWidget *screen);

// Shows the prepared picture at `path` and asks the user to confirm it. True only when the confirm
// button was pressed; "Yeniden Seç", the close button and any other way out answer false.
QCoro::Task<bool> confirmLocalPhoto(QWidget *screen, QString path, QString title,
                                    QString confirmLabel = QStringLiteral("Bu Fotoğrafı Kullan"));

} // namespace lidora
