#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <functional>

class QWidget;

namespace lidora {

// Pull-to-refresh for any scrolling area: three wheel notches up, or a drag of 90 px down, while the
// content is already at the top. A drag that pulls is not passed on as a click.
class PullToRefresh : public QObject
{
    Q_OBJECT
public:
    // Watches `viewport`; `atTop` says whether its content is scrolled to the top.
    PullToRefresh(QWidget *viewport, std::function<bool()> atTop);

Q_SIGNALS:
    void refreshRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<bool()> m_atTop;
    QElapsedTimer m_lastWheel;
    int m_overscroll = 0;
    int m_dragStartY = -1;
    bool m_pulling = false;
};

} // namespace lidora
