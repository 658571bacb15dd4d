#pragma once

#include "core/network/errors.h"
#include "core/state/async_value.h"
#include "core/state/retry_policy.h"
#include "core/state/state_node.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QList>
#include <QPointer>
#include <QThreadPool>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace lidora {

namespace state_detail {

template <typename T>
struct IsList : std::false_type
{
};
template <typename E>
struct IsList<QList<E>> : std::true_type
{
};

// From this many records on, freeing a list takes longer than a frame.
inline constexpr qsizetype kListFreedOnPool = 5000;

} // namespace state_detail

// An asynchronous shared container. It computes its value when it is read (`value()`) and has never
// been computed or was invalidated since, and retries a failing computation by the shared retry policy
// (staying loading meanwhile); programming errors (TypeError) and an ended session (SessionEndedError)
// are not retried. A notifier derived from it may also set its state directly (`setState`);
// such values are never retried and win over a computation still running.
//
// A container counts as observed only while something watches it (is connected to `changed()`, see
// StateNode). `invalidate()` shows a watched container as loading at once and recomputes it on the next
// turn of the event loop, so several invalidations in a row cost one computation; an unwatched container
// is only marked stale and computes again on its next read. Retries stop when the last watcher goes away.
template <typename T>
class AsyncProvider : public StateNode
{
public:
    using Compute = std::function<QCoro::Task<T>()>;

    explicit AsyncProvider(Compute compute = {}, QObject *parent = nullptr)
        : StateNode(parent)
        , m_compute(std::move(compute))
        , m_policy(RetryPolicy::defaults())
    {
    }

    // Reads the container: starts the computation when the value was never computed or is stale.
    const AsyncValue<T> &value()
    {
        if (m_stale && !m_startScheduled)
            start();
        return m_value;
    }

    // The current state without reading.
    const AsyncValue<T> &peek() const { return m_value; }
    // True while a screen or another container watches this one.
    bool isObserved() const { return hasWatchers(); }
    // True when the next read computes the value again.
    bool isStale() const { return m_stale; }

    // Throws the value and any computation in flight away. Watchers see the loading state at once and
    // the computation starts on the next turn of the event loop; an unwatched container computes again
    // on its next read. The previous data stays readable.
    void invalidate()
    {
        ++m_generation;
        m_stale = true;
        m_value = AsyncValue<T>::loading(m_value.valueOrNull());
        if (isObserved()) {
            scheduleStart();
            Q_EMIT changed();
        }
    }

    // Waits for the value: observes, waits while loading, then returns the data or raises the error.
    QCoro::Task<T> future()
    {
        QPointer<StateNode> guard(this);
        // Waiting for the value watches the container, so its retries go on meanwhile.
        QObject waiter;
        connect(this, &StateNode::changed, &waiter, [] {});
        value();
        while (guard && m_value.isLoading())
            co_await NextChange(this);
        if (!guard)
            throw ApiError(QStringLiteral("İşlem iptal edildi."));
        if (m_value.hasError())
            std::rethrow_exception(m_value.error());
        co_return m_value.value();
    }

    // Loads the value as a first observation does, retried by the shared policy, and waits until it
    // is settled. A screen that loads its list as soon as it opens uses this while nothing has been
    // loaded yet, so that a back-end that fails and then recovers fills the screen by itself.
    QCoro::Task<> loadRetrying()
    {
        QPointer<StateNode> guard(this);
        // Waiting watches the container, so its retries go on meanwhile.
        QObject waiter;
        connect(this, &StateNode::changed, &waiter, [] {});
        if (!m_value.isLoading())
            invalidate(); // a failed (or shown) value is computed again
        value();          // starts the computation unless one is already running
        // The list may change several times (a reload from the screen included) before this coroutine
        // resumes; NextChange resumes it once for all of them.
        while (guard && m_value.isLoading())
            co_await NextChange(this);
    }

    // Fetches the value again, once, without retrying: a reload the user asked for ("Tekrar Dene").
    // Watchers see the loading state at once, then the data or the error; the previous data stays
    // readable meanwhile.
    QCoro::Task<> reloadOnce()
    {
        QPointer<StateNode> guard(this);
        const quint64 generation = ++m_generation;
        m_stale = false;
        m_value = AsyncValue<T>::loading(m_value.valueOrNull());
        Q_EMIT changed();
        std::exception_ptr failure;
        std::optional<T> result;
        try {
            result.emplace(co_await build());
        } catch (...) {
            failure = std::current_exception();
        }
        if (!guard || generation != m_generation)
            co_return;
        if (failure)
            replaceValue(AsyncValue<T>::error(failure, m_value.valueOrNull()));
        else
            replaceValue(AsyncValue<T>::data(std::move(*result)));
        Q_EMIT changed();
    }

protected:
    // Sets the state directly and stops any computation in flight from overwriting it.
    void setState(AsyncValue<T> value)
    {
        ++m_generation;
        m_stale = false;
        replaceValue(std::move(value));
        Q_EMIT changed();
    }

    void setCompute(Compute compute) { m_compute = std::move(compute); }

    // The computation of a notifier: defaults to the function given at construction.
    virtual QCoro::Task<T> build() { return m_compute(); }

private:
    // Puts `next` in place of the current value. A long list that was held only here would be freed
    // on the window's thread, record by record; the thread pool frees it instead.
    void replaceValue(AsyncValue<T> next)
    {
        AsyncValue<T> previous = std::exchange(m_value, std::move(next));
        if constexpr (state_detail::IsList<T>::value) {
            if (previous.hasValue() && previous.value().size() >= state_detail::kListFreedOnPool)
                QThreadPool::globalInstance()->start([doomed = std::move(previous)]() mutable { AsyncValue<T> gone = std::move(doomed); });
        }
    }

    void start()
    {
        m_stale = false;
        const quint64 generation = ++m_generation;
        m_value = AsyncValue<T>::loading(m_value.valueOrNull());
        Q_EMIT changed();
        run(generation);
    }

    QCoro::Task<> run(quint64 generation)
    {
        QPointer<StateNode> guard(this);
        for (int retry = 0;; ++retry) {
            std::exception_ptr failure;
            try {
                T result = co_await build();
                if (!guard || generation != m_generation)
                    co_return;
                replaceValue(AsyncValue<T>::data(std::move(result)));
                Q_EMIT changed();
                co_return;
            } catch (...) {
                failure = std::current_exception();
            }
            if (!guard || generation != m_generation)
                co_return;
            if (isTypeError(failure) || isSessionEnded(failure) || retry >= m_policy.maxRetries) {
                replaceValue(AsyncValue<T>::error(failure, m_value.valueOrNull()));
                Q_EMIT changed();
                co_return;
            }
            // Nobody waits for the value any more: stop retrying and compute again on the next read.
            if (!isObserved()) {
                m_stale = true;
                co_return;
            }
            co_await QCoro::sleepFor(m_policy.delayBeforeRetry(retry + 1));
            if (!guard || generation != m_generation)
                co_return;
            if (!isObserved()) {
                m_stale = true;
                co_return;
            }
        }
    }

    // Coalesces the invalidations of one turn of the event loop into one computation, started only if
    // the container is still watched (and still stale) by then.
    void scheduleStart()
    {
        if (m_startScheduled)
            return;
        m_startScheduled = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_startScheduled = false;
                if (m_stale && isObserved())
                    start();
            },
            Qt::QueuedConnection);
    }

    Compute m_compute;
    RetryPolicy m_policy;
    AsyncValue<T> m_value = AsyncValue<T>::loading();
    quint64 m_generation = 0;
    bool m_stale = true;
    bool m_startScheduled = false;
};

// A family of asynchronous containers keyed by an integer (one order, the movements of one item).
template <typename T, typename Key = int>
class AsyncFamily : public QObject
{
public:
    using Factory = std::function<QCoro::Task<T>(Key)>;

    explicit AsyncFamily(Factory factory, QObject *parent = nullptr)
        : QObject(parent)
        , m_factory(std::move(factory))
    {
    }

    AsyncProvider<T> &get(Key key)
    {
        auto it = m_members.find(key);
        if (it == m_members.end()) {
            auto *member = new AsyncProvider<T>([this, key] { return m_factory(key); }, this);
            it = m_members.insert(key, member);
        }
        return **it;
    }

    void invalidate(Key key)
    {
        if (auto it = m_members.find(key); it != m_members.end())
            (*it)->invalidate();
    }

    void invalidateAll()
    {
        for (auto *member : std::as_const(m_members))
            member->invalidate();
    }

private:
    Factory m_factory;
    QHash<Key, AsyncProvider<T> *> m_members;
};

} // namespace lidora
