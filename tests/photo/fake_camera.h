#pragma once

// A camera for tests: frames and failures are delivered when the test says so, still pictures are
// "saved" when the test says so, and what the program asked of the camera is recorded.

#include "core/services/camera_backend.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace lidora::test {

// A frame over a plain picture.
class ImageFrame final : public CameraFrame
{
public:
    explicit ImageFrame(QImage image)
        : m_image(std::move(image))
    {
    }

    QSize size() const override { return m_image.size(); }
    QImage toImage() const override { return m_image; }
    void paint(QPainter &painter, const QRectF &target) const override { painter.drawImage(target, m_image); }

private:
    QImage m_image;
};

// What happened to one opened camera; shared by the backend (the test's handle) and the object the
// program owns, so the test can still look at it after the program destroyed its side.
struct FakeCameraState
{
    QPointer<QObject> context;
    CameraBackend::FrameHandler onFrame;
    CameraBackend::ErrorHandler onError;
    CameraStillCapture::Handlers still;
    QPointer<QWidget> preview;
    bool active = false;
    bool ready = false;
    bool destroyed = false;
    QStringList capturedTo;

    // Like the real camera: reports only while running and while the receiver exists.
    void deliver(const QImage &image)
    {
        if (active && context)
            onFrame(std::make_shared<ImageFrame>(image));
    }
    void fail(const QString &text)
    {
        if (active && context)
            onError(text);
    }
};

class FakeFrameStream final : public CameraFrameStream
{
public:
    explicit FakeFrameStream(std::shared_ptr<FakeCameraState> state)
        : m_state(std::move(state))
    {
    }
    ~FakeFrameStream() override
    {
        m_state->active = false;
        m_state->destroyed = true;
    }
    bool isActive() const override { return m_state->active; }
    void stop() override { m_state->active = false; }

private:
    std::shared_ptr<FakeCameraState> m_state;
};

class FakeStillCapture final : public CameraStillCapture
{
public:
    explicit FakeStillCapture(std::shared_ptr<FakeCameraState> state)
        : m_state(std::move(state))
    {
    }
    ~FakeStillCapture() override
    {
        m_state->active = false;
        m_state->destroyed = true;
    }
    QWidget *preview() const override { return m_state->preview; }
    bool isReadyForCapture() const override { return m_state->active && m_state->ready; }
    void start() override { m_state->active = true; }
    void stop() override { m_state->active = false; }
    void captureToFile(const QString &path) override { m_state->capturedTo.append(path); }

private:
    std::shared_ptr<FakeCameraState> m_state;
};

class FakeCameraBackend final : public CameraBackend
{
public:
    bool hasCamera() const override { return present; }

    std::unique_ptr<CameraFrameStream> openFrameStream(QObject *context, FrameHandler onFrame, ErrorHandler onError) override
    {
        last = std::make_shared<FakeCameraState>();
        last->context = context;
        last->onFrame = std::move(onFrame);
        last->onError = std::move(onError);
        last->active = true;
        return std::make_unique<FakeFrameStream>(last);
    }

    std::unique_ptr<CameraStillCapture> openStillCapture(QWidget *parent, CameraStillCapture::Handlers handlers) override
    {
        last = std::make_shared<FakeCameraState>();
        last->context = parent;
        last->still = std::move(handlers);
        last->preview = new QWidget(parent);
        return std::make_unique<FakeStillCapture>(last);
    }

    bool present = true;
    std::shared_ptr<FakeCameraState> last; // the camera opened last
};

} // namespace lidora::test
