#pragma once

#include <QStackedWidget>

class QLabel;

namespace lidora {

class BusyButton;

// The data area of a screen: a spinner while its data loads, an error text with "Tekrar Dene", a
// message (an empty list, a record that is not there) or the content itself.
//
// "Tekrar Dene" asks once: after a press it stays disabled until the next error is shown, so a second
// press sends nothing while the first reload runs.
class LoadStateStack : public QStackedWidget
{
    Q_OBJECT
public:
    enum class State { Loading, Error, Message, Content };

    explicit LoadStateStack(QWidget *parent = nullptr);

    // The widget shown once the data is there; the stack takes it over.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    void showLoading();
    // `text` as it stands (plain text), with the "Tekrar Dene" button under it.
    void showError(const QString &text);
    // A message without the button, in the quieter colour.
    void showMessage(const QString &text);
    void showContent();
    // Another page shown in the place of the content (a list's empty state with its own buttons).
    void addContentPage(QWidget *page);
    // Shows `page`, the content or one added by addContentPage; the state is Content.
    void showContent(QWidget *page);

    State state() const { return m_state; }
    QWidget *loadingView() const { return m_loading; }
    QLabel *messageLabel() const { return m_text; }
    BusyButton *retryButton() const { return m_retry; }

Q_SIGNALS:
    void retryRequested();

private:
    QWidget *m_loading;
    QWidget *m_messageView;
    QLabel *m_text;
    BusyButton *m_retry;
    QWidget *m_content = nullptr;
    State m_state = State::Loading;
};

} // namespace lidora
