#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWidget;

namespace lidora {

// Takes one picture with the system's default camera in a small dialog over `parent`'s window: a live
// preview, "Fotoğraf Çek" and "Vazgeç". Returns the path of the JPEG written to the temporary folder,
// or nothing when the user closed the dialog. Throws PhotoPickerError ("Kamera bulunamadı.") when the
// machine has no camera or the camera module (core/services/camera_backend.h) is not available.
QCoro::Task<std::optional<QString>> captureCameraPicture(QWidget *parent);

// True when the camera module is available and reports at least one camera. The first call loads the
// module.
bool cameraAvailable();

} // namespace lidora
