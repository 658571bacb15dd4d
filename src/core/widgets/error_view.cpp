/*
 * Fills an area with an error state: stretches above and below centre a red error icon on a pale
 * red disc, a title, a selectable message and a retry button. The message starts empty and is set
 * later with setMessage. A click on the retry button is re-emitted as retryRequested, and the
 * owner does the retrying.
 */
#include "core/widgets/error_view.h"

#include "core/theme/app_colors.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/icons.h"

#include <QLabel>
#include <QVBoxLayout>

namespace lidora {

namespace {

const QColor kErrorIconFill{0xFE, 0xE2, 0xE2};

QLabel *centredLabel(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // the message comes from the server or the network layer
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    // Appended to every style, so the labels paint no background or border over the view.
    label->setStyleSheet(style + QStringLiteral(" background: transparent; border: none;"));
    return label;
}

} // namespace

ErrorView::ErrorView(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 24);
    layout->setSpacing(12);
    layout->addStretch();

    auto *icon = new QLabel(this);
    icon->setFixedSize(72, 72);
    icon->setAlignment(Qt::AlignCenter);
    // The icon is rendered at the widget's pixel ratio as it stands at construction.
    icon->setPixmap(Icons::pixmap(QStringLiteral("error_outline"), AppColors::error, 38, devicePixelRatioF()));
    // A radius of 36, half the 72-pixel side, makes the fill a circle.
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 36px;").arg(kErrorIconFill.name()));
    layout->addWidget(icon, 0, Qt::AlignHCenter);

    m_title = centredLabel(title, QStringLiteral("font-size: 18px; font-weight: 900; color: %1;").arg(AppColors::ink.name()), this);
    m_title->setObjectName(QStringLiteral("errorTitle"));
    layout->addWidget(m_title);

    m_message = centredLabel(QString(), QStringLiteral("font-size: 14px; color: %1;").arg(AppColors::label.name()), this);
    m_message->setObjectName(QStringLiteral("errorMessage"));
    // Selectable, so the user can copy the message.
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_message);

    m_retry = new BusyButton(QStringLiteral("Tekrar Dene"), QStringLiteral("refresh"), BusyButton::Variant::Filled, this);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    // The clicked signal is forwarded as retryRequested, signal to signal.
    connect(m_retry, &QPushButton::clicked, this, &ErrorView::retryRequested);
    layout->addWidget(m_retry, 0, Qt::AlignHCenter);
    layout->addStretch();
}

void ErrorView::setMessage(const QString &message)
{
    m_message->setText(message);
}

QString ErrorView::message() const
{
    return m_message->text();
}

QString ErrorView::title() const
{
    return m_title->text();
}

} // namespace lidora
