#pragma once

#include <QWidget>

class QLabel;

namespace lidora {

class BusyButton;

// The error state of a screen that could not load its data: a red icon in a pale circle, a bold title
// ("… yüklenemedi"), the error text (plain, selectable so it can be copied into a report) and a
// "Tekrar Dene" button. Pressing the button emits `retryRequested`.
class ErrorView : public QWidget
{
    Q_OBJECT
public:
    explicit ErrorView(const QString &title, QWidget *parent = nullptr);

    void setMessage(const QString &message);
    QString message() const;
    QString title() const;
    BusyButton *retryButton() const { return m_retry; }

Q_SIGNALS:
    void retryRequested();

private:
    QLabel *m_title;
    QLabel *m_message;
    BusyButton *m_retry;
};

} // namespace lidora
