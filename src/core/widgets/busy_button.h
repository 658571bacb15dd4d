#pragma once

#include <QColor>
#include <QPushButton>

class QTimer;

namespace lidora {

// A filled, outlined or text button with a busy state: while busy it is disabled, shows a small
// spinner in place of its icon and a progress text ("Kaydediliyor...") in place of its label.
class BusyButton : public QPushButton
{
    Q_OBJECT
public:
    enum class Variant { Filled, Outlined, Text };

    BusyButton(const QString &text, const QString &iconName, Variant variant = Variant::Filled, QWidget *parent = nullptr);

    void setBusy(bool busy, const QString &progressText = QString());
    bool isBusy() const { return m_busy; }

    // Colours for buttons that differ from the theme (red logout, blue submit).
    void setColors(const QColor &background, const QColor &foreground, const QColor &border = QColor());
    void setLabel(const QString &text, const QString &iconName);

private:
    void refreshIcon();

    QString m_text;
    QString m_iconName;
    QColor m_foreground;
    bool m_busy = false;
    int m_angle = 0;
    QTimer *m_timer;
};

} // namespace lidora
