#pragma once

#include "core/services/camera_backend.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace lidora {

// The scanner's picture area: black, the live camera frame filling it (cover fit), a centred
// 260 x 160 guide frame and the hint box near the bottom. Without a camera a message column takes the
// picture's place instead.
class ScannerView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int guideWidth = 260;
    static constexpr int guideHeight = 160;

    explicit ScannerView(QWidget *parent = nullptr);

    void setFrame(CameraFramePtr frame);
    // Switches to the message column (no camera, or the camera failed) with `message` on top.
    void showMessage(const QString &message);
    QVBoxLayout *messageColumn() const { return m_messageColumn; }
    QLabel *hint() const { return m_hint; }
    QLabel *message() const { return m_message; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeHint();

    CameraFramePtr m_frame;
    bool m_live = true;
    QLabel *m_hint;
    QWidget *m_messageBox;
    QVBoxLayout *m_messageColumn;
    QLabel *m_message;
};

} // namespace lidora
