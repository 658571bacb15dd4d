#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace lidora {

class BusyButton;

// The full-width red outlined "Güvenli Çıkış" button of the account screens.
BusyButton *makeSecureLogoutButton(QWidget *parent);

// The logout of an account screen: asks first, then logs out through the login state, tells the user
// when the server could not confirm that the token was revoked, and goes to "/login". The session is
// cleared in every case. While the question is open or the logout runs, a second start does nothing.
class SecureLogout : public QObject
{
    Q_OBJECT
public:
    struct Texts
    {
        QString question;          // the confirmation dialog's text
        QString unconfirmedNotice; // shown for 4 seconds when the server did not confirm
    };

    // `page` owns this object; `button` is marked busy while the logout runs.
    SecureLogout(QWidget *page, BusyButton *button, Texts texts);

    bool isRunning() const { return m_running; }

    // An unexpected failure of the logout itself is raised again after the busy state is cleared.
    QCoro::Task<> run();

private:
    void setRunning(bool running);

    QWidget *m_page;
    QPointer<BusyButton> m_button;
    Texts m_texts;
    bool m_asking = false;
    bool m_running = false;
};

} // namespace lidora
