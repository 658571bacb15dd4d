// The camera module (data/camera.so): the program's camera contract (core/services/camera_backend.h)
// over Qt Multimedia. The program loads it the first time it needs a camera, so Qt Multimedia and what
// it brings along (the audio stack among others) stay out of every start that uses no camera.

#include "core/services/camera_backend.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace lidora {

namespace {

// Adapts a QVideoFrame to the program's CameraFrame; the stored copy shares the frame's data with
// the one the sink delivered.
class VideoCameraFrame final : public CameraFrame
{
public:
    explicit VideoCameraFrame(const QVideoFrame &frame)
        : m_frame(frame)
    {
    }

    QSize size() const override
    {
        // Reports the size as displayed: a quarter turn swaps width and height, so a 1280x720
        // frame at Rotation90 reports 720x1280, while Rotation180 keeps 1280x720.
        const QVideoFrame::RotationAngle angle = m_frame.rotationAngle();
        const bool quarterTurn = angle == QVideoFrame::Rotation90 || angle == QVideoFrame::Rotation270;
        return quarterTurn ? m_frame.size().transposed() : m_frame.size();
    }

    QImage toImage() const override { return m_frame.toImage(); }

    void paint(QPainter &painter, const QRectF &target) const override
    {
        QVideoFrame frame = m_frame; // paint() is not const; the copy shares the pixels
        QVideoFrame::PaintOptions options;
        // Stretches to fill the target exactly, so the caller must pass a target with the
        // proportions it wants, for example one derived from size().
        options.aspectRatioMode = Qt::IgnoreAspectRatio;
        frame.paint(&painter, target, options);
    }

private:
    QVideoFrame m_frame;
};

// Opens the default video input and starts it from the constructor, so frames flow as soon as the
// object exists. Both handlers are connected with the given context, so they run in that object's
// thread and stop once it is destroyed.
class QtFrameStream final : public CameraFrameStream
{
public:
    QtFrameStream(QObject *context, CameraBackend::FrameHandler onFrame, CameraBackend::ErrorHandler onError)
        : m_camera(QMediaDevices::defaultVideoInput())
    {
        m_session.setCamera(&m_camera);
        m_session.setVideoSink(&m_sink);
        m_frames = QObject::connect(&m_sink, &QVideoSink::videoFrameChanged, context,
                                    [onFrame = std::move(onFrame)](const QVideoFrame &frame) {
                                        // Each frame gets its own shared wrapper, so a receiver
                                        // can keep it after the handler returns.
                                        onFrame(std::make_shared<VideoCameraFrame>(frame));
                                    });
        m_errors = QObject::connect(&m_camera, &QCamera::errorOccurred, context,
                                    [onError = std::move(onError)](QCamera::Error, const QString &text) { onError(text); });
        // Started only after both connections exist, so the first frames and any start-up error
        // reach the handlers.
        m_camera.start();
    }

    ~QtFrameStream() override { stop(); }

    bool isActive() const override { return m_camera.isActive(); }

    void stop() override
    {
        // Disconnecting before stopping the camera means no handler runs while the camera shuts
        // down or after stop(), which the destructor also calls.
        QObject::disconnect(m_frames);
        QObject::disconnect(m_errors);
        m_camera.stop();
    }

private:
    // The session goes first when this is destroyed: it refers to the camera and the sink.
    QCamera m_camera;
    QVideoSink m_sink;
    QMediaCaptureSession m_session;
    QMetaObject::Connection m_frames;
    QMetaObject::Connection m_errors;
};

// Unlike the frame stream, the constructor does not start the camera; the caller must call
// start(). The preview widget is created under the given parent and the session draws into it, and
// every handler is connected with that parent as context.
class QtStillCapture final : public CameraStillCapture
{
public:
    QtStillCapture(QWidget *parent, Handlers handlers)
        : m_camera(QMediaDevices::defaultVideoInput())
        , m_preview(new QVideoWidget(parent))
    {
        // Captures are written as JPEG at the highest quality setting the enum offers.
        m_capture.setFileFormat(QImageCapture::JPEG);
        m_capture.setQuality(QImageCapture::VeryHighQuality);
        m_session.setCamera(&m_camera);
        m_session.setImageCapture(&m_capture);
        m_session.setVideoOutput(m_preview);
        QObject::connect(&m_capture, &QImageCapture::readyForCaptureChanged, parent,
                         [ready = std::move(handlers.readyChanged)](bool isReady) { ready(isReady); });
        QObject::connect(&m_capture, &QImageCapture::imageSaved, parent,
                         [saved = std::move(handlers.saved)](int, const QString &fileName) { saved(fileName); });
        QObject::connect(&m_capture, &QImageCapture::errorOccurred, parent,
                         [failed = std::move(handlers.captureFailed)](int, QImageCapture::Error, const QString &text) {
                             failed(text);
                         });
        QObject::connect(&m_camera, &QCamera::errorOccurred, parent,
                         [failed = std::move(handlers.cameraFailed)](QCamera::Error, const QString &text) { failed(text); });
    }

    // Stops the camera before the members are destroyed.
    ~QtStillCapture() override { m_camera.stop(); }

    QWidget *preview() const override { return m_preview; }
    bool isReadyForCapture() const override { return m_capture.isReadyForCapture(); }
    void start() override { m_camera.start(); }
    void stop() override { m_camera.stop(); }
    void captureToFile(const QString &path) override { m_capture.captureToFile(path); }

private:
    QCamera m_camera;
    QImageCapture m_capture;
    QMediaCaptureSession m_session;
    QVideoWidget *m_preview; // belongs to its parent widget
};

class QtCameraBackend final : public CameraBackend
{
public:
    // True when any video input is listed, although both open functions use only the default
    // input.
    bool hasCamera() const override { return !QMediaDevices::videoInputs().isEmpty(); }

    std::unique_ptr<CameraFrameStream> openFrameStream(QObject *context, FrameHandler onFrame, ErrorHandler onError) override
    {
        return std::make_unique<QtFrameStream>(context, std::move(onFrame), std::move(onError));
    }

    std::unique_ptr<CameraStillCapture> openStillCapture(QWidget *parent, CameraStillCapture::Handlers handlers) override
    {
        return std::make_unique<QtStillCapture>(parent, std::move(handlers));
    }
};

} // namespace

} // namespace lidora

// Exported by its plain C name so the loader can look it up after loading the module. A caller
// built against a different interface version gets null instead of an object whose layout may not
// match.
extern "C" Q_DECL_EXPORT lidora::CameraBackend *lidora_camera_backend(int interfaceVersion)
{
    if (interfaceVersion != lidora::cameraInterfaceVersion)
        return nullptr;
    // One backend for the life of the module, created on the first call that passes the version
    // check.
    static lidora::QtCameraBackend backend;
    return &backend;
}
