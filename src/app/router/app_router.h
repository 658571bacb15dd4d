#pragma once

#include "core/router/route.h"

#include <QString>

#include <optional>

namespace lidora {

class Router;

// The one router of the program: the route table of every screen, the initial location "/baslangic"
// and the guard that keeps users without a session on the login screen.
class AppRouter
{
public:
    // The router of this run, created on first use and registered with the Navigator.
    static Router &router();
    static bool exists();
    // Drops the router and its registration (tests build a fresh one per case).
    static void reset();

    static QList<RouteDefinition> routes();

    // The guard: where a navigation to `location` must go instead, or nothing.
    static std::optional<QString> redirect(const QString &location, bool hasSession);

    // The first location: "/baslangic" when the platform reports "/" or an empty route.
    static QString initialLocation(const QString &platformRoute = QString());
};

} // namespace lidora
