#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariant>

class QStackedWidget;
class QWidget;

namespace lidora {

class Router;

// The one way screens and shared widgets move between screens. It forwards to the router the program
// registers at start (tests register a fresh one per case); with no router registered, navigation does
// nothing, a push completes at once with no result and the queries answer as for an empty stack.
// Locations come from the typed route builders of each feature (for example cari::routes::detail(id)).
class Navigator
{
public:
    // The router navigation goes to, or none (nullptr). The router is not owned; when it is destroyed
    // the navigator forgets it.
    static void setRouter(Router *router);
    static Router *router();
    static bool exists();

    static void go(const QString &location);
    // `go` without asking about unsaved changes: for when nothing could be saved any more (the
    // session ended).
    static void goDiscardingChanges(const QString &location);
    // Puts `location` on top; completes with the result the pushed screen gives to `pop` (no result
    // when it leaves otherwise).
    static QCoro::Task<QVariant> push(const QString &location);
    static void pop(const QVariant &result = {});
    static bool canPop();
    // Back to the screen below when there is one, otherwise to `fallback` (so no screen is a dead end).
    static void popOr(const QString &fallback);

    static QString currentLocation();
    static QWidget *currentPage();
    // The page stack's widget, or nullptr without a router.
    static QStackedWidget *view();

    // False once `page` is gone or has left the page stack; a page outside the stack (built on its
    // own, or with no router) counts as shown while it exists.
    static bool pageStillShown(const QPointer<QWidget> &page);
};

} // namespace lidora
