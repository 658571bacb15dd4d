/*
 * Implements Router as a stack of entries, each holding a location, a page widget and, for pushed
 * pages, a PopSignal, shown on a lazily created QStackedWidget. goNow replaces the whole stack
 * with one page per level of the matched chain. push adds only the target page and suspends until
 * popNow or clearStack emits its entry's signal. go and pop go through leaveAfterAsking when a
 * LeaveGuard page reports unsaved changes. showTop raises the top page and emits locationChanged
 * after each change.
 */
#include "core/router/router.h"

#include "core/widgets/confirm_dialog.h"

#include <QAbstractButton>
#include <QCoro/QCoroSignal>
#include <QKeySequence>
#include <QShortcut>
#include <QStackedWidget>

namespace lidora {

namespace {

// Carries a pushed page's result back to the coroutine that pushed it.
class PopSignal : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    // Emitted once per pushed entry: with pop's result, or with an empty QVariant when the stack
    // is cleared.
    void popped(const QVariant &result);
};

} // namespace

struct Router::Entry
{
    QString location;
    QPointer<QWidget> page;
    // Shared so that push can keep its own reference while it awaits the signal.
    std::shared_ptr<PopSignal> waiter;
};

Router::Router(QList<RouteDefinition> routes, Redirect redirect, NotFoundBuilder notFound, QObject *parent)
    : QObject(parent)
    , m_routes(std::move(routes))
    , m_redirect(std::move(redirect))
    , m_notFound(std::move(notFound))
{
}

Router::~Router()
{
    // Clearing here completes any pending push with an empty result.
    clearStack();
}

QStackedWidget *Router::view()
{
    if (!m_view) {
        // The view has no parent, so it belongs to whichever layout receives it. The shortcuts are
        // its children with WidgetWithChildrenShortcut, so they fire only while focus is inside
        // the view.
        m_view = new QStackedWidget;
        m_view->setObjectName(QStringLiteral("routerView"));
        for (const QKeySequence &key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left)}) {
            auto *shortcut = new QShortcut(key, m_view, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
            connect(shortcut, &QShortcut::activated, this, &Router::back);
        }
    }
    return m_view;
}

QString Router::resolve(const QString &location) const
{
    // An empty location means "/". The redirect is applied once and is not repeated on its own
    // output.
    QString target = location.isEmpty() ? QStringLiteral("/") : location;
    if (m_redirect) {
        if (const auto redirected = m_redirect(target))
            target = *redirected;
    }
    return target;
}

QWidget *Router::buildPage(const QString &location, const RouteMatch *match, int level)
{
    QWidget *page = nullptr;
    if (match) {
        const RouteDefinition *route = match->chain[level].route;
        if (route->builder) {
            RouteArgs args = match->argsFor(level);
            // The target page sees its whole location, query included ("/malzeme/7?teslim=2"); the
            // pages below it see their own paths.
            if (level == match->chain.size() - 1)
                args.location = location;
            page = route->builder(args);
        }
    }
    // Fallback order: the route's builder, then notFound, then an empty QWidget, so a page is
    // never null.
    if (!page && m_notFound)
        page = m_notFound(location);
    if (!page)
        page = new QWidget;
    return page;
}

void Router::clearStack()
{
    while (!m_stack.empty()) {
        // Entries are taken from the top down. Pages are deleted later rather than at once, so a
        // page whose own handler started the navigation is not destroyed beneath that handler.
        std::unique_ptr<Entry> entry = std::move(m_stack.back());
        m_stack.pop_back();
        if (entry->page) {
            if (m_view)
                m_view->removeWidget(entry->page);
            entry->page->deleteLater();
        }
        if (entry->waiter)
            Q_EMIT entry->waiter->popped(QVariant());
    }
}

bool Router::hasUnsavedChanges() const
{
    for (const auto &entry : m_stack) {
        // Every page on the stack is checked, since goNow removes them all.
        if (const auto *guard = dynamic_cast<const LeaveGuard *>(entry->page.data()); guard && guard->hasUnsavedChanges())
            return true;
    }
    return false;
}

QCoro::Task<bool> Router::confirmLeaving()
{
    if (!hasUnsavedChanges())
        co_return true;
    // Only one question at a time: a request made while the dialog is open is answered false.
    if (m_asking)
        co_return false;
    m_asking = true;
    QPointer<Router> self(this);
    const ConfirmOptions question = unsavedChangesQuestion();
    const bool leave = co_await confirmDialog(currentPage(), question);
    // The router may be destroyed while the dialog is open; in that case m_asking is not touched
    // and the answer is false.
    if (self)
        m_asking = false;
    co_return leave && self;
}

QCoro::Task<> Router::leaveAfterAsking(std::function<void()> leave)
{
    QPointer<Router> self(this);
    // The top page is remembered to detect whether the stack changed while the user was being
    // asked.
    QPointer<QWidget> top = currentPage();
    const bool agreed = co_await confirmLeaving();
    // The stack may have changed while the question was open (a session ended, say): then the
    // request is stale and nothing happens.
    if (!agreed || !self || currentPage() != top)
        co_return;
    leave();
}

void Router::go(const QString &location)
{
    if (hasUnsavedChanges()) {
        leaveAfterAsking([this, location] { goNow(location); });
        return;
    }
    goNow(location);
}

void Router::goNow(const QString &location)
{
    const QString target = resolve(location);
    const auto match = matchLocation(m_routes, target);
    // Resolve and match happen before clearing. For example, "/stok/7/hareketler?x=1" builds
    // "/stok", "/stok/7" and, as the top page, the full target with its query.
    clearStack();
    if (match) {
        for (int level = 0; level < match->chain.size(); ++level) {
            auto entry = std::make_unique<Entry>();
            const bool last = level == match->chain.size() - 1;
            entry->location = last ? target : match->chain[level].location;
            entry->page = buildPage(entry->location, &*match, level);
            view()->addWidget(entry->page);
            m_stack.push_back(std::move(entry));
        }
    } else {
        // Without a match, a single page goes through buildPage's notFound fallback.
        auto entry = std::make_unique<Entry>();
        entry->location = target;
        entry->page = buildPage(target, nullptr, 0);
        view()->addWidget(entry->page);
        m_stack.push_back(std::move(entry));
    }
    showTop();
}

QCoro::Task<QVariant> Router::push(const QString &location)
{
    const QString target = resolve(location);
    const auto match = matchLocation(m_routes, target);
    auto entry = std::make_unique<Entry>();
    entry->location = target;
    // push builds only the deepest level; parent routes get no pages.
    entry->page = match ? buildPage(target, &*match, static_cast<int>(match->chain.size()) - 1)
                        : buildPage(target, nullptr, 0);
    entry->waiter = std::make_shared<PopSignal>();
    std::shared_ptr<PopSignal> waiter = entry->waiter;
    view()->addWidget(entry->page);
    m_stack.push_back(std::move(entry));
    showTop();
    // Resumes with pop's result, or with an empty QVariant if the entry is dropped by go or the
    // destructor.
    const QVariant result = co_await qCoro(waiter.get(), &PopSignal::popped);
    co_return result;
}

void Router::pop(const QVariant &result)
{
    if (!canPop())
        return;
    // Only the top page is asked here, unlike go, which checks the whole stack.
    const auto *guard = dynamic_cast<const LeaveGuard *>(currentPage());
    if (guard && guard->hasUnsavedChanges()) {
        leaveAfterAsking([this, result] { popNow(result); });
        return;
    }
    popNow(result);
}

void Router::popNow(const QVariant &result)
{
    // Checked again because leaveAfterAsking may run this later.
    if (!canPop())
        return;
    std::unique_ptr<Entry> entry = std::move(m_stack.back());
    m_stack.pop_back();
    if (entry->page) {
        m_view->removeWidget(entry->page);
        entry->page->deleteLater();
    }
    showTop();
    // Emitted after showTop, so the pusher resumes with the lower page already shown.
    if (entry->waiter)
        Q_EMIT entry->waiter->popped(result);
}

void Router::back()
{
    // A screen whose top bar has its own back action (for example "go to the list") gets the same
    // action from the keyboard; otherwise the top page is popped.
    if (QWidget *page = currentPage()) {
        // findChildren searches all descendants by object name; the first visible and enabled
        // match is clicked.
        const auto buttons = page->findChildren<QAbstractButton *>(QLatin1String(backButtonName));
        for (QAbstractButton *button : buttons) {
            if (button->isVisibleTo(page) && button->isEnabled()) {
                button->click();
                return;
            }
        }
    }
    if (canPop())
        pop();
}

bool Router::canPop() const
{
    // At least two entries are needed, so the bottom page always stays.
    return m_stack.size() > 1;
}

QString Router::currentLocation() const
{
    return m_stack.empty() ? QString() : m_stack.back()->location;
}

QStringList Router::stackLocations() const
{
    QStringList out;
    for (const auto &entry : m_stack)
        out << entry->location;
    return out;
}

QWidget *Router::currentPage() const
{
    return m_stack.empty() ? nullptr : m_stack.back()->page.data();
}

void Router::showTop()
{
    if (m_stack.empty())
        return;
    QWidget *page = m_stack.back()->page;
    view()->setCurrentWidget(page);
    // Focus moves into the view so that its Escape and Alt+Left shortcuts keep working.
    page->setFocus();
    Q_EMIT locationChanged(m_stack.back()->location);
}

} // namespace lidora

#include "router.moc"
