#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QString>
#include <QWidget>

namespace lidora {

class SafeNetworkImage;

// The photo of the detail screen: the picture at full width and 220 high (cover fit, rounded), with
// the no-image icon as fallback and the retry button. Clicking it, Enter or Space asks for the large
// view (`activated`).
class StockPhotoCard : public QWidget
{
    Q_OBJECT
public:
    StockPhotoCard(const QString &photoUrl, QWidget *parent = nullptr);
    SafeNetworkImage *image() const { return m_image; }
    QString photoUrl() const { return m_url; }

Q_SIGNALS:
    void activated();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_url;
    SafeNetworkImage *m_image;
};

// The stand-in of a missing photo: full width, 220 high, a large no-image icon and "Fotoğraf yok".
class StockNoPhotoBox : public QWidget
{
    Q_OBJECT
public:
    explicit StockNoPhotoBox(QWidget *parent = nullptr);
};

// The large view of a photo over the whole window: black, 14 from the window's edges, the picture
// fitted inside, zoomable with the wheel and movable by dragging once it has loaded; a light fallback
// icon and the retry button when it fails; a round close button (×) in the top-right corner. A click
// outside and Escape close it too.
QCoro::Task<> showStockPhotoPreview(QWidget *screen, QString photoUrl);

// A modal "Fotoğraf yükleniyor..." with a spinner that neither a click outside nor Escape closes; the
// screen closes it (`finish`) when the upload has ended.
class UploadProgressDialog : public QDialog
{
    Q_OBJECT
public:
    explicit UploadProgressDialog(QWidget *screen);
    void finish();

protected:
    void reject() override;

private:
    bool m_finishing = false;
};

} // namespace lidora
