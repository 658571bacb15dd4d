/*
 * Builds a screen's top bar from a left box holding the back button, a title label that takes the
 * leftover width, and a right box whose layout collects action buttons and widgets. Every step
 * that can change a side's width ends in balance(): adding an action or widget, hiding the back
 * button, and resizing. balance() fixes the side widths so that a centred title stays centred over
 * the whole bar. The back button's click is forwarded as backRequested, and CentredTopBar re-emits
 * that signal as leadingClicked.
 */
#include "core/widgets/top_bar.h"

#include "core/router/router.h"
#include "core/theme/app_colors.h"
#include "core/widgets/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace lidora {

QToolButton *makeIconButton(const QString &iconName, const QString &tooltip, QWidget *parent, int iconSize)
{
    // The icon is drawn in the ink colour at the requested size. Strong focus lets the keyboard
    // reach the button, and auto-raise keeps it flat until hovered.
    auto *button = new QToolButton(parent);
    button->setIcon(Icons::icon(iconName, AppColors::ink, iconSize));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoRaise(true);
    return button;
}

TopBar::TopBar(const QString &title, QWidget *parent, TitleAlignment alignment, const QString &backTooltip)
    : QWidget(parent)
    , m_alignment(alignment)
    , m_title(new QLabel(title, this))
    , m_left(new QWidget(this))
    , m_right(new QWidget(this))
    , m_actions(new QHBoxLayout(m_right))
{
    setObjectName(QStringLiteral("topBar"));
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedHeight(60);
    m_title->setObjectName(QStringLiteral("topBarTitle"));
    m_title->setAlignment(alignment == TitleAlignment::Centre ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    // An ignored horizontal policy lets a long title shrink instead of widening the side boxes,
    // which would undo the equal widths that balance() sets.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto *leftLayout = new QHBoxLayout(m_left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_back = makeIconButton(QStringLiteral("arrow_back"), backTooltip, m_left);
    m_back->setObjectName(QLatin1String(Router::backButtonName));
    leftLayout->addWidget(m_back);
    leftLayout->addStretch();
    connect(m_back, &QToolButton::clicked, this, &TopBar::backRequested);

    m_actions->setContentsMargins(0, 0, 0, 0);
    m_actions->setSpacing(4);
    // This leading stretch pushes every action added later to the far end of the right box.
    m_actions->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 12, 6);
    layout->setSpacing(6);
    layout->addWidget(m_left);
    layout->addWidget(m_title, 1);
    layout->addWidget(m_right);
    // Runs once here so the side widths are set before the bar is first shown.
    balance();
}

void TopBar::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString TopBar::title() const
{
    return m_title->text();
}

QToolButton *TopBar::addAction(const QString &iconName, const QString &tooltip)
{
    auto *button = makeIconButton(iconName, tooltip, m_right);
    m_actions->addWidget(button);
    balance();
    return button;
}

void TopBar::addWidget(QWidget *widget)
{
    widget->setParent(m_right);
    m_actions->addWidget(widget);
    balance();
}

void TopBar::setBackVisible(bool visible)
{
    m_back->setVisible(visible);
    balance();
}

void TopBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    balance();
}

// A centred title sits in the middle of the whole bar: both sides get the same width.
void TopBar::balance()
{
    if (m_alignment != TitleAlignment::Centre) {
        // With start alignment, only the left box is fixed. It takes its hint width while the back
        // button would be shown and 0 when it is hidden, so the title then starts at the bar's
        // margin. isVisibleTo works before the bar itself is shown.
        m_left->setFixedWidth(m_back->isVisibleTo(this) ? m_left->sizeHint().width() : 0);
        return;
    }
    // For example, a left hint of 34 and a right hint of 76 make both boxes 76 wide, so the
    // title's centre falls on the bar's centre.
    const int side = qMax(m_left->sizeHint().width(), m_right->sizeHint().width());
    m_left->setFixedWidth(side);
    m_right->setFixedWidth(side);
}

CentredTopBar::CentredTopBar(const QString &title, const QString &leadingTooltip, QWidget *parent)
    : TopBar(title, parent, TitleAlignment::Centre, leadingTooltip)
{
    // backRequested still fires as well; this only adds the leading name for the same click.
    connect(this, &TopBar::backRequested, this, &CentredTopBar::leadingClicked);
}

} // namespace lidora
