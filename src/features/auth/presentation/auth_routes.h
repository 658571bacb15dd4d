#pragma once

#include <QString>

// The locations of the sign-in and account screens.
namespace lidora::auth::routes {

// The branded start screen the program opens on; it moves on to home or the login screen.
inline QString start() { return QStringLiteral("/baslangic"); }
inline QString login() { return QStringLiteral("/login"); }
inline QString profile() { return QStringLiteral("/profil"); }
inline QString passwordChange() { return profile() + QStringLiteral("/sifre-degistir"); }

} // namespace lidora::auth::routes
