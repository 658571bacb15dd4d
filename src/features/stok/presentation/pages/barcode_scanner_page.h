#pragma once

#include "core/services/camera_backend.h"
#include "core/widgets/page.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace lidora {

class BusyButton;
class ScannerView;

// "/stok/barkod-oku": reads one barcode and returns its text to the screen below through the
// router's pop. With a camera it shows the live picture and decodes its frames off the window's
// thread (one frame at a time); without one it offers to read the code from a picture file instead.
class BarcodeScannerPage : public Page
{
    Q_OBJECT
public:
    // What the code is for, which only changes the hint shown when there is no camera.
    enum class Purpose { StockCode, ReceiveCode };
    // "?amac=teslim" in the location asks for a dispatch note's receive code.
    static Purpose purposeOf(const QString &location);

    explicit BarcodeScannerPage(Purpose purpose = Purpose::StockCode, QWidget *parent = nullptr);
    ~BarcodeScannerPage() override;

    // Set once a code was returned (or the page was left): later detections are ignored.
    bool returned() const { return m_returned; }
    bool cameraActive() const;

    // A detection: the first code's text, trimmed, closes the page with that text when it is not
    // blank; detections after that are ignored, so exactly one result is returned.
    void onDetect(const QStringList &codes);

private:
    void startCamera();
    void stopCamera();
    void showNoCamera(const QString &message);
    void onFrame(CameraFramePtr frame);
    QCoro::Task<> decodeFrame(CameraFramePtr frame);
    QCoro::Task<> readFromFile();
    void leave();

    Purpose m_purpose;
    bool m_returned = false;
    bool m_reading = false;
    bool m_frameInFlight = false;
    ScannerView *m_view = nullptr;
    BusyButton *m_fileButton = nullptr;
    std::unique_ptr<CameraFrameStream> m_stream; // the live camera (module), while there is one
};

} // namespace lidora
