/*
 * Shows a short-lived rounded message strip near the bottom of a window, tinted by its kind. The
 * static show first closes every bar on that window through hide, then builds a new one as a
 * direct child of the window. The constructor starts a single-shot close timer, places and raises
 * the bar and announces it as an alert. Because the bar filters its window's events, it re-places
 * itself on each resize and stays on top when children are added. current and hide find bars by
 * object name among direct children, so that name marks a live bar.
 */
#include "core/widgets/message_bar.h"

#include "core/theme/app_colors.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>

namespace lidora {

namespace {

const char *const kObjectName = "messageBar";

// Neutral leaves the switch and takes the shared ink colour.
QColor backgroundFor(MessageBar::Kind kind)
{
    switch (kind) {
    case MessageBar::Kind::Success:
        return QColor(0x15, 0x80, 0x3D);
    case MessageBar::Kind::Error:
        return QColor(0xB9, 0x1C, 0x1C);
    case MessageBar::Kind::Neutral:
        break;
    }
    return AppColors::ink;
}

} // namespace

MessageBar::MessageBar(QWidget *window, const QString &text, Kind kind, int durationMs)
    : QWidget(window)
    , m_label(new QLabel(text, this))
    , m_kind(kind)
    , m_timer(new QTimer(this))
{
    setObjectName(QLatin1String(kObjectName));
    // Both the timer's close and the action button's close therefore delete the bar, so a pointer
    // kept from show dangles after either.
    setAttribute(Qt::WA_DeleteOnClose);
    // The rounded background comes only from paintEvent, so style-sheet background painting is
    // turned off.
    setAttribute(Qt::WA_StyledBackground, false);
    m_label->setTextFormat(Qt::PlainText); // server messages are shown as they are
    m_label->setWordWrap(true);
    m_label->setStyleSheet(QStringLiteral("color: white; font-size: 14px; background: transparent;"));
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->addWidget(m_label);
    setAccessibleName(text);
    // The window's resize and child-added events reach eventFilter, which re-places and re-raises
    // the bar.
    window->installEventFilter(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QWidget::close);
    m_timer->start(durationMs);
    // Sizing happens before the first show, so the bar appears at its final size and place.
    place();
    QWidget::show();
    raise();
    // An alert event lets screen readers speak the text without moving the focus.
    QAccessibleEvent event(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

MessageBar *MessageBar::current(QWidget *context)
{
    if (!context)
        return nullptr;
    QWidget *window = context->window();
    // Only visible direct children that still carry the marker name count. A bar that hide has
    // cleared is skipped.
    for (auto *bar : window->findChildren<MessageBar *>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly)) {
        if (!bar->isHidden())
            return bar;
    }
    return nullptr;
}

void MessageBar::hide(QWidget *context)
{
    if (!context)
        return;
    QWidget *window = context->window();
    for (auto *bar : window->findChildren<MessageBar *>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly)) {
        // The name is cleared before closing. current and later hides then skip this bar while its
        // deferred deletion is pending.
        bar->setObjectName(QString());
        bar->close();
    }
}

MessageBar *MessageBar::show(QWidget *context, const QString &text, Kind kind, int durationMs)
{
    if (!context)
        return nullptr;
    // At most one live bar per window: the old ones are closed before the new one is made.
    hide(context);
    return new MessageBar(context->window(), text, kind, durationMs);
}

QString MessageBar::text() const
{
    return m_label->text();
}

QPushButton *MessageBar::addAction(const QString &label, std::function<void()> action)
{
    // Only one button is ever made. Later calls relabel it and replace its handler.
    if (!m_action) {
        m_action = new QPushButton(label, this);
        m_action->setObjectName(QStringLiteral("messageBarAction"));
        m_action->setCursor(Qt::PointingHandCursor);
        m_action->setFlat(true);
        m_action->setStyleSheet(QStringLiteral(
            "QPushButton { color: white; font-size: 14px; font-weight: 700; background: transparent;"
            " border: 1px solid rgba(255,255,255,0.6); border-radius: 10px; padding: 4px 14px; min-height: 26px; }"
            "QPushButton:hover, QPushButton:focus { background: rgba(255,255,255,0.18); }"));
        m_action->setMinimumHeight(32);
        static_cast<QHBoxLayout *>(layout())->addWidget(m_action, 0, Qt::AlignVCenter);
    }
    m_action->setText(label);
    m_action->setAccessibleName(label);
    // Dropping every earlier clicked connection means a press runs only the latest action, then
    // closes.
    disconnect(m_action, &QPushButton::clicked, nullptr, nullptr);
    connect(m_action, &QPushButton::clicked, this, [this, action = std::move(action)] {
        if (action)
            action();
        close();
    });
    // The layout is activated so that the new button belongs to it before place resizes the bar.
    layout()->activate();
    place();
    return m_action;
}

void MessageBar::place()
{
    QWidget *window = parentWidget();
    if (!window)
        return;
    const int margin = 16;
    // The bar keeps 16px each side and is at most 640 wide. A 500px window gives 468; a 1000px
    // window gives 640.
    const int width = qMin(window->width() - 2 * margin, 640);
    const int actionWidth = m_action ? m_action->sizeHint().width() + 12 : 0;
    // The label gets the bar width minus the 18+18 layout margins and, with a button, its hint
    // plus 12. With a 100px button, 468 - 36 - 112 = 320, and never below 80.
    m_label->setFixedWidth(qMax(80, width - 36 - actionWidth));
    // Fixing the label width first lets its wrapped height set the bar's height. The second
    // adjustSize does the same after the bar width is fixed.
    adjustSize();
    setFixedWidth(qMax(120, width));
    adjustSize();
    // Centred horizontally, with the bottom edge 16px above the window's bottom.
    move((window->width() - this->width()) / 2, window->height() - height() - margin);
}

bool MessageBar::eventFilter(QObject *watched, QEvent *event)
{
    // A newly added sibling would stack above the bar, so ChildAdded raises it again.
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
        place();
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

void MessageBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 14, 14);
    painter.fillPath(path, backgroundFor(m_kind));
}

} // namespace lidora
