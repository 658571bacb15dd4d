#pragma once

#include "core/router/route.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>

class QStackedWidget;
class QWidget;

namespace lidora {

// A page that may hold changes the user has not saved (a form). Before the router takes such a page
// off the stack (back, Escape, Alt+Left, a "Vazgeç" that pops, going elsewhere) it asks the user
// first; a page without changes leaves at once.
class LeaveGuard
{
public:
    virtual ~LeaveGuard() = default;
    virtual bool hasUnsavedChanges() const = 0;
};

// A path-based router over a page stack. Pages are widgets on a QStackedWidget; a page is created when
// it enters the stack and destroyed when it leaves. `go` replaces the stack by the chain of the target
// and its parent routes; `push` puts the target on top and completes with the result given to `pop`.
// The redirect rule runs before every navigation. Back: Escape and Alt+Left on the view, and the top
// bar's arrow (which calls `pop`).
class Router : public QObject
{
    Q_OBJECT
public:
    using Redirect = std::function<std::optional<QString>(const QString &location)>;
    using NotFoundBuilder = std::function<QWidget *(const QString &location)>;

    Router(QList<RouteDefinition> routes, Redirect redirect, NotFoundBuilder notFound, QObject *parent = nullptr);
    ~Router() override;

    // The widget that shows the top page; created on first use and owned by the caller's layout.
    QStackedWidget *view();

    void go(const QString &location);
    // `go` without asking about unsaved changes: for when nothing could be saved any more (the
    // session ended).
    void goDiscardingChanges(const QString &location) { goNow(location); }
    QCoro::Task<QVariant> push(const QString &location);
    void pop(const QVariant &result = {});
    bool canPop() const;
    // Escape and Alt+Left: the current page's back button (object name `backButtonName`) when it shows
    // one, otherwise `pop`.
    void back();
    static constexpr const char *backButtonName = "topBarBack";

    QString currentLocation() const;
    QStringList stackLocations() const;
    QWidget *currentPage() const;

    // The location a navigation to `location` ends at after the redirect rule.
    QString resolve(const QString &location) const;

    // True when a page on the stack holds unsaved changes (see LeaveGuard).
    bool hasUnsavedChanges() const;
    // Asks whether to drop unsaved changes ("Kaydedilmemiş değişiklikler"); true at once when there
    // are none. `go` and `pop` ask by themselves; the window asks this before it closes.
    QCoro::Task<bool> confirmLeaving();

Q_SIGNALS:
    void locationChanged(const QString &location);

private:
    struct Entry;
    void goNow(const QString &location);
    void popNow(const QVariant &result);
    // Runs `leave` once the user agreed to drop the changes of the pages it would remove.
    QCoro::Task<> leaveAfterAsking(std::function<void()> leave);
    bool m_asking = false;
    QWidget *buildPage(const QString &location, const RouteMatch *match, int level);
    void clearStack();
    void showTop();

    QList<RouteDefinition> m_routes;
    Redirect m_redirect;
    NotFoundBuilder m_notFound;
    QPointer<QStackedWidget> m_view;
    std::vector<std::unique_ptr<Entry>> m_stack;
};

} // namespace lidora
