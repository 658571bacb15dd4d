#pragma once

#include "core/widgets/page.h"

#include <QCoro/QCoroTask>

namespace lidora {

class BusyButton;
class SoftCircle;
class TextField;

// E-mail and password login. Validates on submit only, sends one request at a time, goes to "/" on
// success and shows the cleaned error in a message bar on failure, keeping what was typed.
class LoginPage : public Page
{
    Q_OBJECT
public:
    explicit LoginPage(QWidget *parent = nullptr);

    // E-mail rules: empty, then the pattern. Empty text when valid.
    static QString validateEmail(const QString &text);
    static QString validatePassword(const QString &text);

    bool isBusy() const { return m_busy; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildForm();
    QCoro::Task<> submit();

    TextField *m_email;
    TextField *m_password;
    BusyButton *m_loginButton;
    SoftCircle *m_topCircle;
    SoftCircle *m_bottomCircle;
    bool m_busy = false;
};

} // namespace lidora
