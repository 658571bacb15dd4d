#include "core/widgets/top_bar.h"

#include "core/theme/app_colors.h"
#include "core/widgets/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace lidora {

QToolButton *makeIconButton(const QString &iconName, const QString &tooltip, QWidget *parent, int iconSize)
{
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

TopBar::TopBar(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("topBar"));
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedHeight(60);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 12, 6);
    layout->setSpacing(6);
    m_back = makeIconButton(QStringLiteral("arrow_back"), QStringLiteral("Geri"), this);
    m_back->setObjectName(QStringLiteral("topBarBack"));
    connect(m_back, &QToolButton::clicked, this, &TopBar::backRequested);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("topBarTitle"));
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(4);
    layout->addWidget(m_back);
    layout->addWidget(m_title, 1);
    layout->addLayout(m_actions);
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
    auto *button = makeIconButton(iconName, tooltip, this);
    m_actions->addWidget(button);
    return button;
}

void TopBar::addWidget(QWidget *widget)
{
    m_actions->addWidget(widget);
}

void TopBar::setBackVisible(bool visible)
{
    m_back->setVisible(visible);
}

} // namespace lidora
