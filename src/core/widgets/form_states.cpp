/*
 * Builds the two screens a record form shows in place of its fields: the load-error view with a
 * retry button, and the not-found view. Each puts a CentredTopBar at the top and forwards its
 * leading "Geri" button as backRequested. The error view forwards its retry button as
 * retryRequested. Its message label starts empty and is filled later through setMessage.
 */
#include "core/widgets/form_states.h"

#include "core/theme/app_colors.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/centred_text.h"
#include "core/widgets/icons.h"
#include "core/widgets/top_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace lidora {

FormLoadErrorView::FormLoadErrorView(const QString &formTitle, const QString &title, QWidget *parent)
    : QWidget(parent)
{
    // Zero margins let the top bar reach the edges of the view.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new CentredTopBar(formTitle, QStringLiteral("Geri"), this);
    connect(bar, &CentredTopBar::leadingClicked, this, &FormLoadErrorView::backRequested);
    layout->addWidget(bar);
    // The stretches above and below the row centre the error box vertically.
    layout->addStretch();
    auto *box = new QWidget(this);
    box->setMaximumWidth(420);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setSpacing(12);
    auto *icon = new QLabel(box);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(Icons::pixmap(QStringLiteral("cloud_off"), AppColors::error, 56, 2.0));
    boxLayout->addWidget(icon);
    boxLayout->addWidget(centredTextLabel(title, 18, 800, AppColors::ink, box));
    // The message starts empty; the owner fills it in with setMessage once the error is known.
    m_message = centredTextLabel(QString(), 14, 500, AppColors::label, box);
    // The object names give these children fixed names, so they can be looked up with findChild.
    m_message->setObjectName(QStringLiteral("loadErrorText"));
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    boxLayout->addWidget(m_message);
    auto *retry = new BusyButton(QStringLiteral("Tekrar Dene"), QStringLiteral("refresh"), BusyButton::Variant::Filled, box);
    retry->setObjectName(QStringLiteral("retryButton"));
    // The button's clicked signal is connected straight to the view's signal, so each click emits
    // retryRequested with no further check.
    connect(retry, &QPushButton::clicked, this, &FormLoadErrorView::retryRequested);
    boxLayout->addWidget(retry, 0, Qt::AlignCenter);
    // The box takes the width it may (at most 420) between two stretches rather than its narrow size
    // hint, so its wrapped texts stay on one line where they fit and the button gets its full height.
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(box, 1);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
}

void FormLoadErrorView::setMessage(const QString &message)
{
    m_message->setText(message);
}

QString FormLoadErrorView::message() const
{
    return m_message->text();
}

FormNotFoundView::FormNotFoundView(const QString &formTitle, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new CentredTopBar(formTitle, QStringLiteral("Geri"), this);
    connect(bar, &CentredTopBar::leadingClicked, this, &FormNotFoundView::backRequested);
    // addAction returns the "Ana Menü" button, and its clicked signal is forwarded as
    // homeRequested.
    connect(bar->addAction(QStringLiteral("home"), QStringLiteral("Ana Menü")), &QToolButton::clicked, this,
            &FormNotFoundView::homeRequested);
    layout->addWidget(bar);
    auto *text = centredTextLabel(QStringLiteral("Kayıt bulunamadı."), 16, 700, AppColors::label, this);
    text->setObjectName(QStringLiteral("notFoundText"));
    // Stretch factor 1 gives the text all the height below the bar, so it sits centred in the rest
    // of the view.
    layout->addWidget(text, 1);
}

} // namespace lidora
