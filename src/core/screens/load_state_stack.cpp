/*
 * LoadStateStack is a QStackedWidget that switches a screen between a spinner, a message view with
 * an optional retry button, and the screen's content. m_state records which of these the screen
 * asked for, so content set during loading stays hidden until showContent. The retry button
 * disables itself when clicked and emits retryRequested only in the Error state. Only showError
 * enables it again, so one failure yields at most one retry request.
 */
#include "core/screens/load_state_stack.h"

#include "core/theme/app_colors.h"
#include "core/theme/style_role.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/spinner.h"

#include <QLabel>
#include <QVBoxLayout>

namespace lidora {

LoadStateStack::LoadStateStack(QWidget *parent)
    : QStackedWidget(parent)
{
    m_loading = new QWidget(this);
    m_loading->setObjectName(QStringLiteral("loadingView"));
    auto *loadingLayout = new QVBoxLayout(m_loading);
    loadingLayout->addStretch();
    loadingLayout->addWidget(new Spinner(36, AppColors::navy, m_loading), 0, Qt::AlignCenter);
    loadingLayout->addStretch();
    addWidget(m_loading);

    m_messageView = new QWidget(this);
    m_messageView->setObjectName(QStringLiteral("messageView"));
    auto *messageLayout = new QVBoxLayout(m_messageView);
    messageLayout->setContentsMargins(24, 24, 24, 24);
    messageLayout->setSpacing(14);
    messageLayout->addStretch();
    m_text = new QLabel(m_messageView);
    m_text->setObjectName(QStringLiteral("stateMessage"));
    m_text->setTextFormat(Qt::PlainText); // error texts may carry the server's words
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    messageLayout->addWidget(m_text);
    m_retry = new BusyButton(QStringLiteral("Tekrar Dene"), QStringLiteral("refresh"), BusyButton::Variant::Filled, m_messageView);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    messageLayout->addWidget(m_retry, 0, Qt::AlignCenter);
    messageLayout->addStretch();
    addWidget(m_messageView);
    // Clicks that arrive after the state changed, or after the button was disabled, are ignored.
    connect(m_retry, &QPushButton::clicked, this, [this] {
        if (!m_retry->isEnabled() || m_state != State::Error)
            return;
        m_retry->setEnabled(false);
        Q_EMIT retryRequested();
    });
    // A new stack starts on the spinner.
    setCurrentWidget(m_loading);
}

void LoadStateStack::setContent(QWidget *content)
{
    // The previous content is removed and deleted later, so only one content widget is held at a
    // time.
    if (m_content) {
        removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = content;
    addWidget(content);
    // Content set during Loading, Error or Message stays hidden until showContent is called.
    if (m_state == State::Content)
        setCurrentWidget(content);
}

void LoadStateStack::showLoading()
{
    m_state = State::Loading;
    setCurrentWidget(m_loading);
}

void LoadStateStack::showError(const QString &text)
{
    m_state = State::Error;
    // The same label serves errors and plain messages; only its style role changes.
    setStyleRole(m_text, QStringLiteral("error-text"));
    m_text->setText(text);
    m_retry->show();
    m_retry->setEnabled(true);
    setCurrentWidget(m_messageView);
}

void LoadStateStack::showMessage(const QString &text)
{
    m_state = State::Message;
    setStyleRole(m_text, QStringLiteral("state-text"));
    m_text->setText(text);
    // A plain message, unlike an error, offers no retry.
    m_retry->hide();
    setCurrentWidget(m_messageView);
}

void LoadStateStack::showContent()
{
    m_state = State::Content;
    // Before any setContent, the state changes but the visible page stays as it was.
    if (m_content)
        setCurrentWidget(m_content);
}

void LoadStateStack::addContentPage(QWidget *page)
{
    // Extra pages are not m_content, so setContent never deletes them; they are shown through
    // showContent(page).
    addWidget(page);
}

void LoadStateStack::showContent(QWidget *page)
{
    m_state = State::Content;
    setCurrentWidget(page);
}

} // namespace lidora
