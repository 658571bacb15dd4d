#pragma once

#include "core/widgets/page.h"

#include <QCoro/QCoroTask>

namespace lidora {

class SoftCircle;

// The branded start screen: shows for at least 850 ms, then goes to "/" with a session and to
// "/login" without one (after a program start there is never a session).
class AuthCheckPage : public Page
{
    Q_OBJECT
public:
    explicit AuthCheckPage(QWidget *parent = nullptr);

    static constexpr int minimumDisplayMs = 850;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> checkAuth();

    SoftCircle *m_topCircle;
    SoftCircle *m_bottomCircle;
    bool m_started = false;
};

} // namespace lidora
