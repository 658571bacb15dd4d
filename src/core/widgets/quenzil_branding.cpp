/*
 * Builds the maker's branding panel as either a centred single row or a card with tile, title,
 * optional tagline and address, and paints its own rounded background and focus ring. When
 * copyable it takes focus and reacts to a click, Enter and Space. A custom accessibility factory
 * presents it to screen readers as one button whose press copies the address. Every path to
 * copying goes through copyWebsite, which checks the copyable flag again.
 */
#include "core/widgets/styled_labels.h"
#include "core/widgets/quenzil_branding.h"

#include "core/config/app_config.h"
#include "core/theme/app_colors.h"
#include "core/widgets/icons.h"
#include "core/widgets/message_bar.h"

#include <QAccessibleWidget>
#include <QClipboard>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace lidora {

namespace {

// Makes a label with a pixel font size, weight, optional absolute letter spacing and coloured text
// on a transparent background; px is rounded, so 11.5 becomes 12.
QLabel *styledLabel(const QString &text, double px, int weight, const QColor &color, QWidget *parent, double spacing = 0)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(qRound(px));
    font.setWeight(static_cast<QFont::Weight>(weight));
    if (spacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return label;
}

// The copyable panel is one button to screen readers: its press action copies the address.
class CopyableBrandingAccessible : public QAccessibleWidget
{
public:
    explicit CopyableBrandingAccessible(QuenzilBranding *panel)
        : QAccessibleWidget(panel, QAccessible::Button)
    {
        addControllingSignal(QStringLiteral("destroyed()"));
    }

    // Only the press action is offered.
    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &name) override
    {
        if (name == pressAction())
            static_cast<QuenzilBranding *>(widget())->copyWebsite();
    }

    QStringList keyBindingsForAction(const QString &name) const override
    {
        // Return and Space are announced as its keys; keyPressEvent also accepts Enter.
        return name == pressAction() ? QStringList{QStringLiteral("Return"), QStringLiteral("Space")} : QStringList{};
    }
};

QAccessibleInterface *brandingFactory(const QString &className, QObject *object)
{
    // Matches the class name exactly, so only this class, not a subclass, is handled.
    if (className != QLatin1String(QuenzilBranding::staticMetaObject.className()) || !object)
        return nullptr;
    auto *panel = static_cast<QuenzilBranding *>(object);
    // A non-copyable panel gets null, so Qt falls back to its usual handling for it.
    return panel->isCopyable() ? new CopyableBrandingAccessible(panel) : nullptr;
}

} // namespace

QuenzilBranding::QuenzilBranding(bool compact, bool showTagline, bool copyable, QWidget *parent)
    : QWidget(parent)
    , m_compact(compact)
    , m_showTagline(showTagline)
    , m_copyable(copyable)
{
    // The static local, initialised by a lambda, installs the factory once per program, when the
    // first panel is built.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(brandingFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(QStringLiteral("quenzilBranding"));
    if (compact)
        buildCompact();
    else
        buildCard();
    // Only a copyable panel takes keyboard focus, shows a pointing hand and gets a tooltip naming
    // the address.
    if (copyable) {
        const QString address = AppConfig::current().makerWebAddress();
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(QStringLiteral("Quenzil web adresini kopyala"));
        setToolTip(address + QStringLiteral(" adresini kopyalamak için tıklayın"));
    } else {
        setFocusPolicy(Qt::NoFocus);
    }
}

void QuenzilBranding::buildCompact()
{
    const QString address = AppConfig::current().makerWebAddress();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(6);
    // Stretches on both sides keep the row centred in whatever width the panel gets.
    layout->addStretch();
    layout->addWidget(iconLabel(QStringLiteral("code"), AppColors::orange, 15, this));
    layout->addWidget(styledLabel(QStringLiteral("Powered by"), 11.5, 600, AppColors::label, this));
    layout->addWidget(styledLabel(QStringLiteral("QUENZIL"), 12, 900, AppColors::navy, this, 0.8));
    layout->addWidget(styledLabel(QStringLiteral("•"), 11.5, 600, AppColors::label, this));
    auto *web = styledLabel(address, 11.5, 800, AppColors::darkOrange, this);
    web->setObjectName(QStringLiteral("brandingAddress"));
    layout->addWidget(web);
    layout->addStretch();
}

void QuenzilBranding::buildCard()
{
    const QString address = AppConfig::current().makerWebAddress();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(14);
    auto *tile = new QLabel(this);
    tile->setFixedSize(46, 46);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(Icons::pixmap(QStringLiteral("code"), AppColors::darkOrange, 24, 2.0));
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 14px;").arg(AppColors::paleOrange.name()));
    layout->addWidget(tile);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(0);
    titleRow->addWidget(styledLabel(QStringLiteral("Powered by "), 13, 600, AppColors::label, this));
    titleRow->addWidget(styledLabel(QStringLiteral("QUENZIL"), 15, 900, AppColors::navy, this, 0.8));
    titleRow->addStretch();
    column->addLayout(titleRow);
    if (m_showTagline)
        column->addWidget(styledLabel(QStringLiteral("Özel yazılım • web • mobil • API • otomasyon"), 12, 600, AppColors::label, this));
    auto *webRow = new QHBoxLayout;
    webRow->setSpacing(6);
    webRow->addWidget(iconLabel(QStringLiteral("public"), AppColors::orange, 14, this));
    auto *web = styledLabel(address, 12, 800, AppColors::darkOrange, this);
    web->setObjectName(QStringLiteral("brandingAddress"));
    webRow->addWidget(web);
    webRow->addStretch();
    column->addLayout(webRow);
    layout->addLayout(column, 1);
    // The copy icon appears only on a copyable card.
    if (m_copyable)
        layout->addWidget(iconLabel(QStringLiteral("content_copy"), AppColors::label, 18, this));

    // A soft shadow under the card; the compact row has none.
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(15, 23, 42, 18));
    setGraphicsEffect(shadow);
}

void QuenzilBranding::paintEvent(QPaintEvent *)
{
    // A compact panel paints nothing unless focused, so it sits on its parent's background; the
    // card always paints.
    if (m_compact && !hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = m_compact ? 12 : 18;
    QPainterPath path;
    // Insetting by half a pixel keeps the 1 px border on whole pixels instead of blurred across
    // two.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    if (!m_compact) {
        painter.fillPath(path, Qt::white);
        painter.setPen(QPen(AppColors::divider, 1));
        painter.drawPath(path);
    }
    // Focus draws an orange ring over the same path, also on a compact panel.
    if (hasFocus()) {
        painter.setPen(QPen(AppColors::orange, 1.5));
        painter.drawPath(path);
    }
}

void QuenzilBranding::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // Copies only when the button is released inside the panel, so dragging out cancels;
    // copyWebsite itself ignores non-copyable panels.
    if (rect().contains(event->position().toPoint()))
        copyWebsite();
}

void QuenzilBranding::keyPressEvent(QKeyEvent *event)
{
    // Return, Enter and Space copy and are consumed; other keys go on to the base handler.
    if (m_copyable && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        copyWebsite();
        return;
    }
    QWidget::keyPressEvent(event);
}

void QuenzilBranding::copyWebsite()
{
    if (!m_copyable)
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(AppConfig::current().makerWebAddressUrl());
    MessageBar::show(this, QStringLiteral("Quenzil web adresi panoya kopyalandı."), MessageBar::Kind::Neutral, 2000);
}

} // namespace lidora
