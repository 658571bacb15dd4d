#pragma once

// The camera as the program sees it. Everything that needs Qt Multimedia lives in a module of its own
// (data/camera.so beside the program), loaded the first time a camera function is needed, so that a
// start of the program never loads Qt Multimedia and its audio stack.
//
// The classes below are the whole contract with that module: abstract classes, Qt value types and
// std::function callbacks only. Nothing of the program's library crosses the boundary, so the module
// needs no symbol of it (the library is built with hidden symbols), and the program needs none of the
// module's but its entry point.

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QObject;
class QPainter;
class QWidget;

namespace lidora {

// One picture of a live camera. Shared between the window's thread (painting it) and a worker
// thread (decoding it), so every function is const and safe to call from either.
class CameraFrame
{
public:
    virtual ~CameraFrame() = default;

    // The upright size of the picture (sides swapped when the camera reports a quarter turn).
    virtual QSize size() const = 0;
    // The picture as an image; costly (a conversion), so it is called off the window's thread.
    virtual QImage toImage() const = 0;
    // Draws the picture stretched into `target` (the caller chose a target of the right aspect).
    virtual void paint(QPainter &painter, const QRectF &target) const = 0;
};
using CameraFramePtr = std::shared_ptr<const CameraFrame>;

// A running camera that hands each new frame to the program (the barcode scanner's live view).
// Destroying it stops the camera.
class CameraFrameStream
{
public:
    virtual ~CameraFrameStream() = default;

    virtual bool isActive() const = 0;
    // Stops the camera; no frame and no error are reported afterwards.
    virtual void stop() = 0;
};

// A camera with a live preview widget that takes one still picture into a file (the photo dialog).
// Destroying it stops the camera; the preview widget belongs to the parent it was created in.
class CameraStillCapture
{
public:
    // Called on the window's thread, and only while the context object given at creation exists.
    struct Handlers
    {
        std::function<void(bool ready)> readyChanged;
        std::function<void(const QString &path)> saved;
        std::function<void(const QString &text)> captureFailed; // the capture's own message
        std::function<void(const QString &text)> cameraFailed;  // the camera's own message
    };

    virtual ~CameraStillCapture() = default;

    virtual QWidget *preview() const = 0;
    virtual bool isReadyForCapture() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    // Writes a JPEG of the next picture to `path`; Handlers::saved reports the file actually written.
    virtual void captureToFile(const QString &path) = 0;
};

// What the camera module offers.
class CameraBackend
{
public:
    using FrameHandler = std::function<void(CameraFramePtr frame)>;
    using ErrorHandler = std::function<void(const QString &text)>;

    virtual ~CameraBackend() = default;

    // True when the system reports at least one camera.
    virtual bool hasCamera() const = 0;
    // Starts the default camera and reports its frames and its failure (the camera's own message) on the
    // window's thread while `context` exists.
    virtual std::unique_ptr<CameraFrameStream> openFrameStream(QObject *context, FrameHandler onFrame,
                                                               ErrorHandler onError) = 0;
    // Opens the default camera for still pictures with a preview widget created in `parent`; the
    // handlers are called while `parent` exists. The camera starts with start().
    virtual std::unique_ptr<CameraStillCapture> openStillCapture(QWidget *parent, CameraStillCapture::Handlers handlers) = 0;
};

// Raised when the contract above changes; the module refuses a program that asks for another one.
inline constexpr int cameraInterfaceVersion = 1;

// The module's entry point: the process-wide backend, or null when `interfaceVersion` is not the one
// it was built for. The backend lives as long as the process.
using CameraBackendEntry = CameraBackend *(*)(int interfaceVersion);
inline constexpr const char *cameraBackendEntryName = "lidora_camera_backend";

// The camera of this process: the module beside the program, loaded on the first call (from
// <program folder>/data/camera.so only), or what setCameraBackend put in its place. Null when the module
// is missing or cannot be loaded: the program then behaves as on a machine without a camera.
CameraBackend *cameraBackend();

// Replaces the camera (tests); nullptr goes back to the module.
void setCameraBackend(std::shared_ptr<CameraBackend> backend);

// Loads a camera module from exactly this file; null when it cannot be loaded, lacks the entry point
// or was built for another interface version. The library stays loaded for the rest of the process.
std::shared_ptr<CameraBackend> loadCameraModule(const QString &path);

// Where cameraBackend() looks for the module.
QString cameraModulePath();

} // namespace lidora
