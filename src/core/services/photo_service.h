#pragma once

#include "core/network/errors.h"

#include <QCoro/QCoroTask>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace lidora {

enum class PhotoSource { Camera, Gallery };

// A failure of the picker itself (no camera, no file dialog): its message is a Turkish sentence that
// the calling screen shows as it is.
class PhotoPickerError : public LidoraError
{
public:
    using LidoraError::LidoraError;
    QString displayText() const override;
};

// Takes one picture with a camera. The real one opens a small capture dialog over the active window;
// tests register a fake through PhotoService::setCamera.
class PhotoCamera
{
public:
    virtual ~PhotoCamera() = default;

    // Returns the path of the picture taken, or nothing when the user closed the dialog. Throws
    // PhotoPickerError when there is no camera to take one with.
    virtual QCoro::Task<std::optional<QString>> takePicture(QWidget *parent) = 0;
};

// Obtains a picture from the camera or the gallery and prepares it for upload: upright, at most
// 1600 px on its longer side, JPEG quality 82, written to a new file in the temporary folder.
class PhotoService
{
public:
    static constexpr int maxSide = 1600;
    static constexpr int jpegQuality = 82;
    // Pictures whose decoded pixels would need more than this are passed on unchanged.
    static constexpr int allocationLimitMb = 512;

    static PhotoService &instance();

    // The prepared file path, or nothing when the user cancelled the picker. Picker failures throw
    // PhotoPickerError; a picture that cannot be prepared comes back as the picked file, unchanged.
    QCoro::Task<std::optional<QString>> pickAndPrepare(PhotoSource source);

    // Replaces the camera (tests); nullptr restores the capture dialog over the camera module.
    void setCamera(std::shared_ptr<PhotoCamera> camera);

    // The preparation itself, synchronous (pickAndPrepare runs it on a worker thread). Returns the
    // new file, or `picked` when anything fails.
    static QString preparePhotoFile(const QString &picked);

    // The size a picture of `size` (already upright) is scaled to.
    static QSize targetSize(const QSize &size);

private:
    PhotoService();
    std::shared_ptr<PhotoCamera> camera();

    std::shared_ptr<PhotoCamera> m_camera;
};

} // namespace lidora
