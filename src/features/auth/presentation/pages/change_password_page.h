#pragma once

#include "core/screens/form_change_guard.h"
#include "core/widgets/page.h"

#include <QCoro/QCoroTask>

namespace lidora {

class BusyButton;
class PasswordStrengthMeter;
class TextField;

// Sets a new password for the logged-in user. The three fields are validated on submit only, exactly as
// typed; one request at a time; on success a message shows and the screen closes, on failure the
// server's message shows and everything typed stays.
class ChangePasswordPage : public Page, public FormChangeGuard
{
    Q_OBJECT
public:
    explicit ChangePasswordPage(QWidget *parent = nullptr);

    // The rules of the three fields, in order; an empty text when the field is valid.
    static QString validateCurrent(const QString &current);
    static QString validateNew(const QString &newPassword, const QString &current);
    static QString validateRepeat(const QString &repeat, const QString &newPassword);

    bool isBusy() const { return m_busy; }
    QCoro::Task<> submit();

private:
    TextField *makePasswordField(const QString &label, const QString &icon, const QString &objectName,
                                 const QString &toggleSubject, QWidget *parent);
    void returnToOpener();

    TextField *m_current;
    TextField *m_new;
    TextField *m_repeat;
    PasswordStrengthMeter *m_strength;
    BusyButton *m_submit;
    bool m_busy = false;
};

} // namespace lidora
