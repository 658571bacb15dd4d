/*
 * Forwards the static navigation calls to the one Router stored in a function-local QPointer. A
 * destroyed router reads back as null, so every call then falls back to doing nothing or to an
 * empty answer.
 */
#include "core/router/navigator.h"

#include "core/router/router.h"

#include <QStackedWidget>

namespace lidora {

namespace {

QPointer<Router> &registeredRouter()
{
    static QPointer<Router> slot;
    return slot;
}

} // namespace

void Navigator::setRouter(Router *router)
{
    registeredRouter() = router;
}

Router *Navigator::router()
{
    return registeredRouter().data();
}

bool Navigator::exists()
{
    return router() != nullptr;
}

void Navigator::go(const QString &location)
{
    if (Router *r = router())
        r->go(location);
}

void Navigator::goDiscardingChanges(const QString &location)
{
    if (Router *r = router())
        r->goDiscardingChanges(location);
}

QCoro::Task<QVariant> Navigator::push(const QString &location)
{
    Router *r = router();
    if (!r)
        co_return QVariant();
    // The router's push task is awaited here; without a router the task completes at once with an
    // empty QVariant.
    co_return co_await r->push(location);
}

void Navigator::pop(const QVariant &result)
{
    if (Router *r = router())
        r->pop(result);
}

bool Navigator::canPop()
{
    const Router *r = router();
    return r && r->canPop();
}

void Navigator::popOr(const QString &fallback)
{
    Router *r = router();
    if (!r)
        return;
    // The bottom page can never be popped, so a lone page is replaced by the fallback instead.
    if (r->canPop())
        r->pop();
    else
        r->go(fallback);
}

QString Navigator::currentLocation()
{
    const Router *r = router();
    return r ? r->currentLocation() : QString();
}

QWidget *Navigator::currentPage()
{
    const Router *r = router();
    return r ? r->currentPage() : nullptr;
}

QStackedWidget *Navigator::view()
{
    Router *r = router();
    return r ? r->view() : nullptr;
}

bool Navigator::pageStillShown(const QPointer<QWidget> &page)
{
    if (!page)
        return false;
    QStackedWidget *stack = view();
    // A page not parented to the stack counts as shown. A page in the stack stops counting once
    // indexOf no longer finds it, for example after the router removed it.
    if (!stack || page->parentWidget() != stack)
        return true;
    return stack->indexOf(page) >= 0;
}

} // namespace lidora
