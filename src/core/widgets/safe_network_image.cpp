/*
 * Shows a network picture through the shared picture cache in four views: loading (a spinner,
 * keeping any earlier picture), picture, missing when the address resolves to nothing, and failed.
 * The constructor lays out a fallback panel and calls load(), which reads the cache state and asks
 * for a download if needed. The cache's finished signal then moves a loading element to its
 * picture or the failed view, and retry() evicts the address and loads it again. setView()
 * switches the panel, retry button, spinner and accessible name, while paintEvent draws
 * backgrounds, small fallback icons and the fitted picture.
 */
#include "core/widgets/safe_network_image.h"

#include "core/theme/app_colors.h"
#include "core/utils/media_url.h"
#include "core/widgets/icons.h"
#include "core/widgets/picture_cache.h"
#include "core/widgets/spinner.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace lidora {

namespace {

const QColor kDefaultIconColor{0x64, 0x74, 0x8B};
const QColor kFallbackBackground{0xF1, 0xF5, 0xF9};
const QColor kLoadingBackground{0xF8, 0xFA, 0xFC};
constexpr int kSmallLimit = 90;
constexpr int kDefaultLargeHeight = 160;

} // namespace

// Either side at most 90 makes the element small: width 80 with height 200 is small, 120×120 is
// not.
bool SafeNetworkImage::isSmallFor(std::optional<int> width, std::optional<int> height)
{
    if (width && *width <= kSmallLimit)
        return true;
    return height && *height <= kSmallLimit;
}

SafeNetworkImage::SafeNetworkImage(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_panel(new QWidget(this))
    , m_panelIcon(new QLabel(m_panel))
    , m_panelText(new QLabel(m_panel))
    , m_retryButton(new QPushButton(QStringLiteral("Tekrar dene"), m_panel))
    , m_spinner(new Spinner(24, AppColors::orange, this))
{
    // Not opaque: outside the rounded clip the parent stays visible.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // A given width is fixed; otherwise the element takes the available width and, without a given
    // height, is sized through heightForWidth.
    if (m_options.width)
        setFixedWidth(*m_options.width);
    else
        setSizePolicy(QSizePolicy::Expanding, m_options.height ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    if (m_options.height)
        setFixedHeight(*m_options.height);

    // The large fallback: icon 36, 8 px gap, bold text, and (after a failure) the retry button.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    // The panel sits centred inside 14 px margins and is shown only for large fallbacks.
    layout->addWidget(m_panel, 0, Qt::AlignCenter);
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(8);
    m_panelIcon->setAlignment(Qt::AlignCenter);
    m_panelText->setAlignment(Qt::AlignCenter);
    m_panelText->setWordWrap(true);
    m_panelText->setStyleSheet(QStringLiteral("font-weight: 700; color: %1; background: transparent;")
                                   .arg(AppColors::label.name()));
    auto *button = static_cast<QPushButton *>(m_retryButton);
    button->setObjectName(QStringLiteral("retryButton"));
    button->setIcon(Icons::icon(QStringLiteral("refresh"), AppColors::navy, 18));
    button->setIconSize(QSize(18, 18));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(QStringLiteral("Tekrar dene"));
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; font-weight: 700;"
                                         " padding: 6px 10px; min-height: 0; }"
                                         "QPushButton:hover, QPushButton:focus { background: rgba(35,59,89,0.08); border-radius: 10px; }")
                              .arg(AppColors::navy.name()));
    panelLayout->addWidget(m_panelIcon, 0, Qt::AlignHCenter);
    panelLayout->addWidget(m_panelText, 0, Qt::AlignHCenter);
    panelLayout->addWidget(m_retryButton, 0, Qt::AlignHCenter);
    connect(m_retryButton, &QAbstractButton::clicked, this, &SafeNetworkImage::retry);

    // Connected before load() so the end of a download this element starts is not missed.
    connect(&PictureCache::instance(), &PictureCache::finished, this, &SafeNetworkImage::onPictureFinished);
    load();
}

QString SafeNetworkImage::fallbackText() const
{
    if (isSmall())
        return {};
    if (m_view == View::Missing)
        return QStringLiteral("Görsel bulunmuyor");
    if (m_view == View::Failed)
        return QStringLiteral("Görsel yüklenemedi");
    return {};
}

QAbstractButton *SafeNetworkImage::retryButton() const
{
    return m_retryButton;
}

void SafeNetworkImage::load()
{
    // The address is resolved on each load; an empty result means there is nothing to fetch.
    m_url = MediaUrl::resolve(m_options.imagePath);
    if (m_url.isEmpty()) {
        setView(View::Missing);
        return;
    }
    PictureCache &cache = PictureCache::instance();
    switch (cache.state(m_url)) {
    case PictureCache::State::Ready:
        m_picture = cache.picture(m_url);
        setView(View::Picture);
        return;
    case PictureCache::State::Loading:
        // A download started elsewhere is already running; its finished signal updates this
        // element too.
        setView(View::Loading);
        return;
    case PictureCache::State::Failed:
    case PictureCache::State::None:
        // A new element tries a failed address once more; list delegates do not.
        setView(View::Loading);
        // Passing true lets a new element try a failed address once more.
        cache.request(m_url, true);
        return;
    }
}

void SafeNetworkImage::retry()
{
    // Resolves the address afresh and evicts it so the cache forgets its failure or picture, then
    // loads as if new.
    const QString url = MediaUrl::resolve(m_options.imagePath);
    if (!url.isEmpty())
        PictureCache::instance().evict(url);
    ++m_retryCount;
    load();
}

void SafeNetworkImage::onPictureFinished(const QString &url, bool ok)
{
    // Signals for other addresses, or arriving when this element is no longer loading, are
    // ignored.
    if (url != m_url || m_view != View::Loading)
        return;
    if (ok) {
        m_picture = PictureCache::instance().picture(url);
        // A picture the cache did not keep comes back null and shows as failed.
        setView(m_picture.isNull() ? View::Failed : View::Picture);
    } else {
        setView(View::Failed);
    }
}

void SafeNetworkImage::setView(View view)
{
    m_view = view;
    const bool fallback = view == View::Missing || view == View::Failed;
    // Small fallbacks get no panel; paintEvent draws their icon instead.
    const bool large = fallback && !isSmall();
    if (large) {
        const QString icon = view == View::Missing ? m_options.placeholderIcon : QStringLiteral("broken_image");
        m_panelIcon->setPixmap(Icons::pixmap(icon, iconColor(), 36, devicePixelRatioF()));
        m_panelText->setText(fallbackText());
    }
    m_panel->setVisible(large);
    // The retry button appears only on a large failed view, and only when the options ask for it.
    m_retryButton->setVisible(large && view == View::Failed && m_options.showRetry);
    m_spinner->setVisible(view == View::Loading);
    // A fallback's accessible name is its text, which is empty for a small element.
    setAccessibleName(view == View::Picture ? QStringLiteral("Görsel") : fallbackText());
    // The preferred height depends on the view and the picture's shape, so the layout is told to
    // ask again.
    updateGeometry();
    // Called with null only to re-centre the spinner; the base handler is skipped then.
    resizeEvent(nullptr);
    update();
}

QColor SafeNetworkImage::iconColor() const
{
    return m_options.iconColor.value_or(kDefaultIconColor);
}

QColor SafeNetworkImage::fallbackBackground() const
{
    return m_options.backgroundColor.value_or(kFallbackBackground);
}

QColor SafeNetworkImage::loadingBackground() const
{
    return m_options.backgroundColor.value_or(kLoadingBackground);
}

QSize SafeNetworkImage::sizeHint() const
{
    const int w = m_options.width.value_or(320);
    // Without sizes in the options the hint is 320 wide, with a height from heightForWidth.
    return {w, m_options.height.value_or(heightForWidth(w))};
}

bool SafeNetworkImage::hasHeightForWidth() const
{
    // Only an element without a fixed height follows its width.
    return !m_options.height.has_value();
}

int SafeNetworkImage::heightForWidth(int width) const
{
    if (m_options.height)
        return *m_options.height;
    // Keeps the picture's aspect: an 800×600 picture at width 320 asks for 240.
    if (m_view == View::Picture && !m_picture.isNull() && m_picture.width() > 0)
        return qRound(double(width) * m_picture.height() / m_picture.width());
    // With no picture a small element is square and a large one is 160 high.
    return isSmall() ? width : kDefaultLargeHeight;
}

void SafeNetworkImage::resizeEvent(QResizeEvent *event)
{
    if (event)
        QWidget::resizeEvent(event);
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

void SafeNetworkImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    // All drawing below is clipped to the rounded rectangle.
    if (m_options.cornerRadius && *m_options.cornerRadius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(box, *m_options.cornerRadius, *m_options.cornerRadius);
        painter.setClipPath(clip);
    }
    switch (m_view) {
    case View::Loading:
        painter.fillRect(box, loadingBackground());
        if (!m_picture.isNull())
            break; // keep showing the earlier picture while a replacement loads
        return;
    case View::Missing:
    case View::Failed:
        painter.fillRect(box, fallbackBackground());
        if (isSmall()) {
            const QString icon = m_view == View::Missing ? m_options.placeholderIcon : QStringLiteral("broken_image");
            // The small icon is the smaller side minus 8, kept between 12 and 24: a 40×40 box gets
            // 24, an 18×18 box gets 12.
            const int size = qMax(12, qMin(24, qMin(width(), height()) - 8));
            const QPixmap pixmap = Icons::pixmap(icon, iconColor(), size, devicePixelRatioF());
            painter.drawPixmap(QPointF(box.center().x() - size / 2.0, box.center().y() - size / 2.0), pixmap);
        }
        return;
    case View::Picture:
        break;
    }
    if (m_picture.isNull())
        return;
    // The device-independent size lays a high-density pixmap out at its logical size.
    const QSizeF source = m_picture.deviceIndependentSize();
    // Cover fills the box and overflows, and the overflow is clipped; any other fit stays inside.
    // Example: 400×300 covering 200×200 becomes about 267×200, centred so about 33 px is cut on
    // each side.
    QSizeF target = source.scaled(box.size(), m_options.fit == Fit::Cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    const QRectF targetRect(box.center().x() - target.width() / 2, box.center().y() - target.height() / 2,
                            target.width(), target.height());
    painter.drawPixmap(targetRect, m_picture, QRectF(m_picture.rect()));
}

} // namespace lidora
