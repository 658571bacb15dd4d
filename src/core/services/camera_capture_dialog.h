#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWidget;

namespace lidora {

// Takes one picture with the system's default camera in a small dialog over `parent`'s window: a live
// preview, "Fotoğraf Çek" and "Vazgeç". Returns the path of the JPEG written to the temporary folder,
// or nothing when the user closed the dialog. Throws PhotoPickerError ("Kamera bulunamadı.") when the
// machine has no camera.
QCoro::Task<std::optional<QString>> captureCameraPicture(QWidget *parent);

// True when Qt Multimedia reports at least one camera.
bool cameraAvailable();

} // namespace lidora
