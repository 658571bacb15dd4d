/*
 * Dims a whole window and shows one panel in it as a modal step that answers once. The constructor
 * parents the overlay to the window of the given widget, hides it and watches the window's
 * resizes. open records the focused widget, covers the window and, for Bottom, starts a slide that
 * drives m_reveal. It then lays out the panel and moves focus into it. done hides the overlay,
 * returns focus and emits finished, guarded by m_finished so it happens once. While shown, the
 * overlay swallows clicks and keys and keeps Tab inside the panel.
 */
#include "core/widgets/modal_overlay.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace lidora {

namespace {

constexpr int windowMargin = 16;

bool takesTabFocus(const QWidget *widget)
{
    // A control takes part in Tab order only with the TabFocus bit in its policy and while enabled
    // and visible.
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisible();
}

} // namespace

ModalOverlay::ModalOverlay(QWidget *screen, Placement placement, int maxPanelWidth)
    : QWidget(screen ? screen->window() : nullptr)
    , m_placement(placement)
    , m_maxPanelWidth(maxPanelWidth)
    , m_panel(new QFrame(this))
{
    setObjectName(QStringLiteral("modalOverlay"));
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::NoFocus);
    m_panel->setObjectName(QStringLiteral("overlayPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground, true);
    hide();
    if (parentWidget())
        parentWidget()->installEventFilter(this);
}

int ModalOverlay::panelWidth() const
{
    const int available = parentWidget() ? parentWidget()->width() : m_maxPanelWidth;
    // Centre keeps 16px margins on each side; Bottom spans edge to edge. With a maximum of 520 in
    // a 400px window, Centre gives 368. Any result below 200 becomes 200.
    const int margins = m_placement == Placement::Centre ? 2 * windowMargin : 0;
    return qMax(200, qMin(m_maxPanelWidth, available - margins));
}

void ModalOverlay::open()
{
    // Focus is read before the overlay takes it, so done can hand it back.
    m_previousFocus = QApplication::focusWidget();
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    if (m_placement == Placement::Bottom) {
        // Bottom starts fully below the window with a clear dim. Each animation tick sets m_reveal
        // and re-lays out the panel, and the dim follows it.
        m_reveal = 0.0;
        m_slide = new QVariantAnimation(this);
        m_slide->setStartValue(0.0);
        m_slide->setEndValue(1.0);
        m_slide->setDuration(180);
        m_slide->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_reveal = value.toReal();
            layoutPanel();
        });
        m_slide->start();
    }
    layoutPanel();
    show();
    raise();
    // Focus goes to the explicit initial widget, else the first tab-focusable control, else the
    // panel itself.
    if (QWidget *target = m_initialFocus ? m_initialFocus.data() : firstFocusable())
        target->setFocus(Qt::TabFocusReason);
    else
        m_panel->setFocus();
}

void ModalOverlay::done(int result)
{
    // Later calls return early, so finished is emitted at most once per overlay.
    if (m_finished)
        return;
    m_finished = true;
    // Stopping the slide keeps it from re-laying out a hidden overlay.
    if (m_slide)
        m_slide->stop();
    hide();
    if (m_previousFocus)
        m_previousFocus->setFocus();
    Q_EMIT finished(result);
}

void ModalOverlay::layoutPanel()
{
    const int width = panelWidth();
    QLayout *layout = m_panel->layout();
    // Height-for-width layouts, such as those with wrapped labels, report their height at the
    // panel's real width. Otherwise the panel's size hint is used.
    const int wanted = layout && layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                              : m_panel->sizeHint().height();
    // In an 800px-high window, Centre caps the panel at 768 and Bottom at 720.
    const int maxHeight = m_placement == Placement::Centre ? height() - 2 * windowMargin : height() * 9 / 10;
    const int panelHeight = qMax(1, qMin(wanted, maxHeight));
    const int x = (this->width() - width) / 2;
    int y = (height() - panelHeight) / 2;
    if (m_placement == Placement::Bottom)
        y = height() - int(panelHeight * m_reveal);
    m_panel->setGeometry(x, y, width, panelHeight);
    update();
}

QWidget *ModalOverlay::firstFocusable() const
{
    // The first tab-focusable widget in findChildren's order is chosen.
    const auto children = m_panel->findChildren<QWidget *>();
    for (QWidget *child : children) {
        if (takesTabFocus(child))
            return child;
    }
    return nullptr;
}

bool ModalOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // After done, resizes no longer move the hidden overlay.
    if (watched == parentWidget() && event->type() == QEvent::Resize && !m_finished) {
        setGeometry(parentWidget()->rect());
        layoutPanel();
    }
    return QWidget::eventFilter(watched, event);
}

void ModalOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The dim's alpha scales with m_reveal: 115 when fully shown, 0 at the start of a slide.
    painter.fillRect(rect(), QColor(15, 23, 42, int(115 * m_reveal)));
}

void ModalOverlay::mousePressEvent(QMouseEvent *event)
{
    // Clicks are accepted either way, so none reach the screen underneath. Only outside clicks on
    // a dismissible overlay answer 0.
    if (m_dismissible && !m_panel->geometry().contains(event->position().toPoint()))
        done(0);
    event->accept();
}

void ModalOverlay::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Escape answers. Modified Escapes fall through and are swallowed like other keys.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        done(0);
        return;
    }
    event->accept(); // keys never reach the screen below
}

// Tab and Shift+Tab move through the panel's controls only, wrapping around.
bool ModalOverlay::focusNextPrevChild(bool next)
{
    QWidget *current = QApplication::focusWidget();
    // When focus is outside the panel, the walk starts at the panel itself.
    if (!current || !m_panel->isAncestorOf(current))
        current = m_panel;
    QWidget *candidate = current;
    // The counter bounds the walk if the chain never comes back to its start. Returning true even
    // when nothing is found keeps Qt from moving focus out of the overlay.
    for (int guard = 0; guard < 1000; ++guard) {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (!candidate || candidate == current)
            break;
        if (m_panel->isAncestorOf(candidate) && takesTabFocus(candidate)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}

} // namespace lidora
