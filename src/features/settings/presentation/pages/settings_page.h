#pragma once

#include "core/widgets/page.h"

#include <QCoro/QCoroTask>
#include <QString>

#include "features/auth/data/models/user_model.h"

#include <optional>

namespace lidora {

class BusyButton;
class EntryTile;
class SecureLogout;

// The account entries, how the session is protected, the maker's panel and the logout. Nothing here
// is a setting the user changes: every entry leads elsewhere or states how the program behaves.
class SettingsPage : public Page
{
    Q_OBJECT
public:
    // The line under "Profilim": name and e-mail, each trimmed, the empty ones left out, joined by " • ".
    static QString profileSubtitleFor(const std::optional<UserModel> &user);

    explicit SettingsPage(QWidget *parent = nullptr);

    QCoro::Task<> logout();

private:
    QWidget *buildAccountCard(QWidget *parent);
    QWidget *buildSecurityCard(QWidget *parent);
    // The firm's name and address and the overdue threshold, read-only from the configuration file.
    QWidget *buildFirmCard(QWidget *parent);
    void showUser();

    EntryTile *m_profileEntry = nullptr;
    BusyButton *m_logoutButton = nullptr;
    SecureLogout *m_logout = nullptr;
};

} // namespace lidora
