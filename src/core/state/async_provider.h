#pragma once

#include "core/network/errors.h"
#include "core/state/async_value.h"
#include "core/state/retry_policy.h"
#include "core/state/state_node.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QPointer>

#include <functional>

namespace lidora {

// An asynchronous shared container. It computes its value on first observation (`value()`), retries a
// failing computation by the shared retry policy (staying loading meanwhile), and computes again at once
// on `invalidate()` when it has been observed. A notifier derived from it may also set its state
// directly (`setState`); such values are never retried and win over a computation still running.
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

    // Observes the container: the first call starts the computation.
    const AsyncValue<T> &value()
    {
        if (!m_observed) {
            m_observed = true;
            start();
        }
        return m_value;
    }

    // The current state without observing.
    const AsyncValue<T> &peek() const { return m_value; }
    bool isObserved() const { return m_observed; }

    // Throws the computation away and computes again when observed (at once if it already was).
    void invalidate()
    {
        ++m_generation;
        if (m_observed)
            start();
        else
            m_value = AsyncValue<T>::loading();
    }

    // Waits for the value: observes, waits while loading, then returns the data or raises the error.
    QCoro::Task<T> future()
    {
        QPointer<StateNode> guard(this);
        value();
        while (guard && m_value.isLoading())
            co_await qCoro(static_cast<StateNode *>(this), &StateNode::changed);
        if (!guard)
            throw ApiError(QStringLiteral("İşlem iptal edildi."));
        if (m_value.hasError())
            std::rethrow_exception(m_value.error());
        co_return m_value.value();
    }

protected:
    // Sets the state directly and stops any computation in flight from overwriting it.
    void setState(AsyncValue<T> value)
    {
        ++m_generation;
        m_observed = true;
        m_value = std::move(value);
        Q_EMIT changed();
    }

    void setCompute(Compute compute) { m_compute = std::move(compute); }

    // The computation of a notifier: defaults to the function given at construction.
    virtual QCoro::Task<T> build() { return m_compute(); }

private:
    void start()
    {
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
                m_value = AsyncValue<T>::data(std::move(result));
                Q_EMIT changed();
                co_return;
            } catch (...) {
                failure = std::current_exception();
            }
            if (!guard || generation != m_generation)
                co_return;
            if (isTypeError(failure) || retry >= m_policy.maxRetries) {
                m_value = AsyncValue<T>::error(failure, m_value.valueOrNull());
                Q_EMIT changed();
                co_return;
            }
            co_await QCoro::sleepFor(m_policy.delayBeforeRetry(retry + 1));
            if (!guard || generation != m_generation)
                co_return;
        }
    }

    Compute m_compute;
    RetryPolicy m_policy;
    AsyncValue<T> m_value = AsyncValue<T>::loading();
    quint64 m_generation = 0;
    bool m_observed = false;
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
