#pragma once

#include "core/widgets/page.h"

#include <QCoro/QCoroTask>
#include <QString>

#include "features/auth/data/models/user_model.h"

#include <optional>

class QLabel;

namespace lidora {

class BusyButton;
class ClampedLabel;
class BusyToolButton;
class SecureLogout;

// The logged-in user's account as the server describes it: reloaded when the screen is first shown and
// from the top bar, with the way to the password change, the settings and the logout.
class ProfilePage : public Page
{
    Q_OBJECT
public:
    // What the screen shows of a user record (no record counts as an empty one).
    struct Values
    {
        QString name;              // "Kullanıcı" when absent or blank
        QString email;             // empty when absent
        std::optional<QString> id; // nothing when absent
        QString initial;           // first letter of the name in upper case
    };
    static Values valuesFor(const std::optional<UserModel> &user);

    explicit ProfilePage(QWidget *parent = nullptr);

    bool isRefreshing() const { return m_refreshing; }
    QCoro::Task<> refreshProfile();
    QCoro::Task<> logout();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildHeader(QWidget *parent);
    QWidget *buildAccountCard(QWidget *parent);
    QWidget *buildMenuCard(QWidget *parent);
    void showUser();

    BusyToolButton *m_refreshButton;
    QLabel *m_avatar = nullptr;
    ClampedLabel *m_name = nullptr;
    ClampedLabel *m_email = nullptr;
    QLabel *m_idValue = nullptr;
    QLabel *m_nameValue = nullptr;
    QLabel *m_emailValue = nullptr;
    BusyButton *m_logoutButton = nullptr;
    SecureLogout *m_logout = nullptr;
    bool m_refreshing = false;
    bool m_shownOnce = false;
};

} // namespace lidora
