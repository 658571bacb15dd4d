#pragma once

#include <QColor>
#include <QToolButton>

class QTimer;

namespace lidora {

// An icon-only button (its tooltip is its accessible name) that, while busy, is disabled and shows a
// small turning spinner in place of its icon.
class BusyToolButton : public QToolButton
{
    Q_OBJECT
public:
    BusyToolButton(const QString &iconName, const QString &tooltip, QWidget *parent = nullptr, int iconSize = 22);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_timer;
    int m_angle = 0;
    bool m_busy = false;
};

} // namespace lidora
