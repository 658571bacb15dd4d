#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace lidora {

// The transient message bar: floats above the bottom edge of the window for a few seconds. Showing a
// new one first removes the one on screen.
class MessageBar : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Neutral, Success, Error };

    // Shows `text` over the window that holds `context`.
    static MessageBar *show(QWidget *context, const QString &text, Kind kind = Kind::Neutral, int durationMs = 4000);
    static void hide(QWidget *context);
    // The bar on screen over the window that holds `context`, or nullptr.
    static MessageBar *current(QWidget *context);

    QString text() const;
    // Adds a text button at the end of the bar ("Aç"); pressing it runs `action` and closes the bar.
    QPushButton *addAction(const QString &label, std::function<void()> action);
    QPushButton *actionButton() const { return m_action; }
    Kind kind() const { return m_kind; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    MessageBar(QWidget *window, const QString &text, Kind kind, int durationMs);
    void place();

    QLabel *m_label;
    Kind m_kind;
    QTimer *m_timer;
    QPushButton *m_action = nullptr;
};

} // namespace lidora
