#include "features/stok/presentation/widgets/stock_photo_widgets.h"

#include "core/theme/app_colors.h"
#include "core/theme/style_role.h"
#include "core/widgets/icons.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/photo_preview.h"
#include "core/widgets/picture_cache.h"
#include "core/widgets/safe_network_image.h"
#include "core/widgets/spinner.h"
#include "core/widgets/top_bar.h"

#include <QCoro/QCoroSignal>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace lidora {

namespace {

constexpr int kPhotoHeight = 220;
constexpr int kRadius = 16;

// The large view's body: the safe image until the picture is in the cache, then a zoomable preview.
class PreviewBody : public QWidget
{
public:
    PreviewBody(const QString &url, QWidget *parent)
        : QWidget(parent)
        , m_url(url)
        , m_stack(new QStackedLayout(this))
    {
        SafeNetworkImage::Options options;
        options.imagePath = url;
        options.fit = SafeNetworkImage::Fit::Contain;
        options.placeholderIcon = QStringLiteral("image_not_supported");
        options.iconColor = QColor(0xE2, 0xE8, 0xF0);
        options.backgroundColor = Qt::black;
        options.showRetry = true;
        m_image = new SafeNetworkImage(options, this);
        m_stack->addWidget(m_image);
        // The cache reports every URL it finishes, so only the one that matches this image's
        // resolved URL switches the view. The connection is made before the state is checked
        // below: a picture already loaded is caught by the check, one that loads later by the
        // signal.
        connect(&PictureCache::instance(), &PictureCache::finished, this, [this](const QString &done, bool ok) {
            if (ok && done == m_image->resolvedUrl())
                showZoomable();
        });
        if (PictureCache::instance().state(m_image->resolvedUrl()) == PictureCache::State::Ready)
            showZoomable();
    }

    QSize sizeHint() const override { return {4000, 4000}; } // as large as the window allows

private:
    void showZoomable()
    {
        // Both the constructor and the signal can get here; only one preview is ever made.
        if (m_zoomable)
            return;
        const QPixmap picture = PictureCache::instance().picture(m_image->resolvedUrl());
        // With no picture the safe image stays in view; a later finished signal tries again.
        if (picture.isNull())
            return;
        m_zoomable = new PhotoPreview(picture.toImage(), this);
        m_zoomable->setObjectName(QStringLiteral("stockPhotoZoom"));
        m_zoomable->setAccessibleName(QStringLiteral("Stok fotoğrafı"));
        m_zoomable->setStyleSheet(QStringLiteral("background: black;"));
        // The safe image stays in the stack below the preview.
        m_stack->addWidget(m_zoomable);
        m_stack->setCurrentWidget(m_zoomable);
    }

    QString m_url;
    QStackedLayout *m_stack;
    SafeNetworkImage *m_image;
    PhotoPreview *m_zoomable = nullptr;
};

} // namespace

// --- StockPhotoCard ----------------------------------------------------------------------------------

StockPhotoCard::StockPhotoCard(const QString &photoUrl, QWidget *parent)
    : QWidget(parent)
    , m_url(photoUrl)
{
    setObjectName(QStringLiteral("stockPhotoCard"));
    // Lets the card take keyboard focus, which Enter or Space need and which the focus ring shows.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Fotoğrafı büyüt"));
    setToolTip(QStringLiteral("Fotoğrafı büyüt"));
    setFixedHeight(kPhotoHeight);
    SafeNetworkImage::Options options;
    options.imagePath = photoUrl;
    options.height = kPhotoHeight;
    options.fit = SafeNetworkImage::Fit::Cover;
    options.cornerRadius = kRadius;
    options.placeholderIcon = QStringLiteral("image_not_supported");
    options.showRetry = true;
    m_image = new SafeNetworkImage(options, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_image);
}

void StockPhotoCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Clicks only open the view when released inside the card and while the image shows the
    // picture, so a click on the placeholder or on the retry button does not open it.
    QWidget::mouseReleaseEvent(event);
    if (rect().contains(event->position().toPoint()) && m_image->view() == SafeNetworkImage::View::Picture)
        Q_EMIT activated();
}

void StockPhotoCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT activated();
        // Returns without calling the base handler, so the key is used up here.
        return;
    }
    QWidget::keyPressEvent(event);
}

void StockPhotoCard::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!hasFocus())
        return;
    // The focus ring is drawn over the picture, which fills the whole card.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppColors::navy, 2));
    // A 2 px pen centred on a path inset by 1 px keeps the whole stroke inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadius, kRadius);
}

// --- StockNoPhotoBox ---------------------------------------------------------------------------------

StockNoPhotoBox::StockNoPhotoBox(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("stockNoPhotoBox"));
    setAttribute(Qt::WA_StyledBackground);
    // The style is limited to the object name, so the labels inside do not take the background or
    // the rounding. WA_StyledBackground is needed for a plain QWidget to paint the style's
    // background.
    setStyleSheet(QStringLiteral("QWidget#stockNoPhotoBox { background: #F1F5F9; border-radius: 16px; }"));
    setFixedHeight(kPhotoHeight);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    auto *icon = new QLabel(this);
    icon->setAlignment(Qt::AlignCenter);
    // The icon is always made at a pixel ratio of 2.0.
    icon->setPixmap(Icons::pixmap(QStringLiteral("image_not_supported"), AppColors::hint, 64, 2.0));
    auto *text = new QLabel(QStringLiteral("Fotoğraf yok"), this);
    text->setAlignment(Qt::AlignCenter);
    setStyleRole(text, QStringLiteral("state-caption"));
    layout->addWidget(icon);
    layout->addWidget(text);
    layout->addStretch();
}

// --- Large view --------------------------------------------------------------------------------------

QCoro::Task<> showStockPhotoPreview(QWidget *screen, QString photoUrl)
{
    // A QPointer, because the overlay can be destroyed while the coroutine waits; it is checked
    // again after the wait.
    QPointer<ModalOverlay> overlay = new ModalOverlay(screen, ModalOverlay::Placement::Centre, 100000);
    overlay->setObjectName(QStringLiteral("stockPhotoPreview"));
    overlay->setDismissible(true);
    QFrame *panel = overlay->panel();
    panel->setStyleSheet(QStringLiteral("QFrame { background: black; border-radius: 12px; }"));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    // The body and the close button share cell (0, 0); the button is aligned top-right and raised
    // so it sits over the picture.
    auto *body = new PreviewBody(photoUrl, panel);
    grid->addWidget(body, 0, 0);
    QToolButton *close = makeIconButton(QStringLiteral("close"), QStringLiteral("Kapat"), panel, 22);
    close->setObjectName(QStringLiteral("previewClose"));
    close->setFixedSize(40, 40);
    close->setStyleSheet(QStringLiteral("QToolButton { background: rgba(255,255,255,0.9); border-radius: 20px; }"));
    grid->addWidget(close, 0, 0, Qt::AlignTop | Qt::AlignRight);
    close->raise();
    // The overlay is the connection's context, so the connection goes away with it; the lambda
    // still checks its pointer first.
    QObject::connect(close, &QToolButton::clicked, overlay.data(), [overlay] {
        if (overlay)
            overlay->done(0);
    });
    overlay->open();
    // Suspends until the overlay finishes: the close button, a click outside or Escape.
    co_await qCoro(overlay.data(), &ModalOverlay::finished);
    if (overlay)
        overlay->deleteLater();
}

// --- UploadProgressDialog ----------------------------------------------------------------------------

UploadProgressDialog::UploadProgressDialog(QWidget *screen)
    : QDialog(screen ? screen->window() : nullptr)
{
    setObjectName(QStringLiteral("uploadProgress"));
    setWindowTitle(QStringLiteral("Fotoğraf yükleniyor..."));
    setModal(true);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setStyleSheet(QStringLiteral("QDialog { background: white; }"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 22, 28, 22);
    layout->setSpacing(16);
    layout->addWidget(new Spinner(28, AppColors::orange, this));
    auto *text = new QLabel(QStringLiteral("Fotoğraf yükleniyor..."), this);
    text->setObjectName(QStringLiteral("uploadProgressText"));
    setStyleRole(text, QStringLiteral("progress-text"));
    layout->addWidget(text);
}

void UploadProgressDialog::finish()
{
    // The flag is set first, so a reject that arrives after finish, before the deferred deletion,
    // goes through.
    m_finishing = true;
    accept();
    // The dialog deletes itself; the caller must not use it after finish.
    deleteLater();
}

void UploadProgressDialog::reject()
{
    // Escape and the window's close button do nothing while the upload runs.
    if (m_finishing)
        QDialog::reject();
}

} // namespace lidora
