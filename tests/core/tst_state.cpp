// The shared state containers: first observation, retry with back-off, no retry for type errors,
// invalidation, values set by a notifier, families, and observation only while something watches.

#include "core/network/errors.h"
#include "core/state/async_provider.h"
#include "core/state/provider_scope.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QCoro/QCoroTimer>
#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QTest>

using namespace lidora;
using namespace std::chrono_literals;

namespace {

// A computation that fails `failures` times with the given error, then answers its call count.
struct Script
{
    int failures = 0;
    bool typeError = false;
    int calls = 0;

    AsyncProvider<int>::Compute compute()
    {
        return [this]() -> QCoro::Task<int> {
            const int call = ++calls;
            co_await QCoro::sleepFor(1ms);
            if (call <= failures) {
                if (typeError)
                    throw TypeError(QStringLiteral("bad kind"));
                throw ApiError(QStringLiteral("geçici"));
            }
            co_return call;
        };
    }
};

class Notifier : public AsyncProvider<int>
{
public:
    using AsyncProvider<int>::AsyncProvider;
    void set(int v) { setState(AsyncValue<int>::data(v)); }
};

// A record that notes which thread freed it.
struct Probe
{
    std::shared_ptr<std::atomic<int>> freedOnWindowThread;
    Probe() = default;
    explicit Probe(std::shared_ptr<std::atomic<int>> counter)
        : freedOnWindowThread(std::move(counter))
    {
    }
    Probe(const Probe &) = default;
    Probe(Probe &&) noexcept = default; // a moved-from probe holds nothing and notes nothing
    Probe &operator=(const Probe &) = default;
    Probe &operator=(Probe &&) noexcept = default;
    ~Probe()
    {
        if (freedOnWindowThread && QThread::currentThread() == qApp->thread())
            ++*freedOnWindowThread;
    }
};

} // namespace

class TestState : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_scope = std::make_unique<test::TestScope>(); }
    void cleanup() { m_scope.reset(); }

    void computesOnFirstObservationOnly();
    void retriesThenSucceeds();
    void givesUpAfterTenRetries();
    void typeErrorIsNotRetried();
    void invalidateRecomputesAndKeepsPrevious();
    void setStateWinsOverRunningComputation();
    void familyKeysByInteger();
    void longReplacedListIsFreedOffTheWindowThread_data();
    void longReplacedListIsFreedOffTheWindowThread();
    void backoffDelays_data();
    void backoffDelays();
    void scopeCreatesOncePerKey();
    void unwatchedInvalidationWaitsForNextRead();
    void watchedInvalidationsCoalesce();
    void retriesStopWhenLastWatcherLeaves();
    void anotherContainerCountsAsWatcher();
    void waiterResumesOnceForSeveralChanges_data();
    void waiterResumesOnceForSeveralChanges();
    void waiterEndsWhenContainerIsDestroyed();

private:
    std::unique_ptr<test::TestScope> m_scope;
};

void TestState::computesOnFirstObservationOnly()
{
    Script script;
    AsyncProvider<int> provider(script.compute());
    QCOMPARE(script.calls, 0);
    QVERIFY(provider.peek().isLoading());
    QVERIFY(provider.value().isLoading());
    QCOMPARE(test::run(provider.future()), 1);
    provider.value();
    QCOMPARE(script.calls, 1);
}

void TestState::retriesThenSucceeds()
{
    Script script{3};
    AsyncProvider<int> provider(script.compute());
    QList<AsyncValue<int>::State> states;
    connect(&provider, &StateNode::changed, this, [&] { states << provider.peek().state(); });
    QCOMPARE(test::run(provider.future()), 4);
    // Loading throughout the retries, then data: no error in between.
    QVERIFY(!states.contains(AsyncValue<int>::State::Error));
    QCOMPARE(states.last(), AsyncValue<int>::State::Data);
}

void TestState::givesUpAfterTenRetries()
{
    Script script{100};
    AsyncProvider<int> provider(script.compute());
    const auto error = test::runForError(provider.future());
    QVERIFY(error);
    QCOMPARE(script.calls, 11); // the computation and ten retries
    QVERIFY(provider.peek().hasError());
    QCOMPARE(cleanedErrorText(provider.peek().error()), QStringLiteral("geçici"));
}

void TestState::typeErrorIsNotRetried()
{
    Script script{100, true};
    AsyncProvider<int> provider(script.compute());
    QVERIFY(test::runForError(provider.future()));
    QCOMPARE(script.calls, 1);
}

void TestState::invalidateRecomputesAndKeepsPrevious()
{
    Script script;
    AsyncProvider<int> provider(script.compute());
    QCOMPARE(test::run(provider.future()), 1);
    provider.invalidate();
    QVERIFY(provider.peek().isLoading());
    QVERIFY(provider.peek().hasValue());
    QCOMPARE(provider.peek().value(), 1);
    QCOMPARE(test::run(provider.future()), 2);

    Script lazy;
    AsyncProvider<int> unobserved(lazy.compute());
    unobserved.invalidate();
    QTest::qWait(10);
    QCOMPARE(lazy.calls, 0); // not observed: nothing computed
}

void TestState::setStateWinsOverRunningComputation()
{
    Script script;
    Notifier notifier(script.compute());
    notifier.value(); // computation in flight
    notifier.set(42);
    QTest::qWait(20);
    QCOMPARE(notifier.peek().value(), 42);
    QVERIFY(notifier.peek().hasData());
}

void TestState::longReplacedListIsFreedOffTheWindowThread_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("freedHere");
    QTest::newRow("short list: freed at once") << 10 << true;
    QTest::newRow("long list: freed on the pool") << 6000 << false;
}

void TestState::longReplacedListIsFreedOffTheWindowThread()
{
    QFETCH(int, records);
    QFETCH(bool, freedHere);
    auto freedOnWindowThread = std::make_shared<std::atomic<int>>(0);
    int computed = 0;
    AsyncProvider<QList<Probe>> provider([&]() -> QCoro::Task<QList<Probe>> {
        ++computed;
        QList<Probe> list;
        list.reserve(records);
        for (int i = 0; i < records; ++i)
            list.append(Probe(freedOnWindowThread));
        co_return list;
    });
    test::run(provider.future());
    provider.invalidate();
    test::run(provider.future()); // the first list is replaced and no one else holds it
    QCOMPARE(computed, 2);
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(freedOnWindowThread->load() > 0, freedHere);
}

void TestState::familyKeysByInteger()
{
    QList<int> asked;
    AsyncFamily<int> family([&](int key) -> QCoro::Task<int> {
        asked << key;
        co_return key * 10;
    });
    QCOMPARE(test::run(family.get(3).future()), 30);
    QCOMPARE(test::run(family.get(4).future()), 40);
    QCOMPARE(&family.get(3), &family.get(3));
    family.invalidate(3);
    QCOMPARE(test::run(family.get(3).future()), 30);
    QCOMPARE(asked, (QList<int>{3, 4, 3}));
}

void TestState::backoffDelays_data()
{
    QTest::addColumn<int>("retry");
    QTest::addColumn<int>("delayMs");
    QTest::newRow("first") << 1 << 200;
    QTest::newRow("second") << 2 << 400;
    QTest::newRow("sixth") << 6 << 6400;
    QTest::newRow("tenth stays at the cap") << 10 << 6400;
}

void TestState::backoffDelays()
{
    QFETCH(int, retry);
    QFETCH(int, delayMs);
    const RetryPolicy policy; // the production values
    QCOMPARE(policy.delayBeforeRetry(retry).count(), delayMs);
    QCOMPARE(policy.maxRetries, 10);
}

void TestState::scopeCreatesOncePerKey()
{
    static const char key = 0;
    int made = 0;
    auto factory = [&] {
        ++made;
        return std::make_unique<int>(7);
    };
    int &a = ProviderScope::current().obtain<int>(&key, factory);
    int &b = ProviderScope::current().obtain<int>(&key, factory);
    QCOMPARE(&a, &b);
    QCOMPARE(made, 1);
    {
        ProviderScope inner;
        QVERIFY(&ProviderScope::current().obtain<int>(&key, factory) != &a);
    }
    QCOMPARE(&ProviderScope::current(), &m_scope->scope());
}

void TestState::unwatchedInvalidationWaitsForNextRead()
{
    Script script;
    AsyncProvider<int> provider(script.compute());
    auto screen = std::make_unique<QObject>();
    connect(&provider, &StateNode::changed, screen.get(), [] {});
    QVERIFY(provider.isObserved());
    QCOMPARE(test::run(provider.future()), 1);

    // The screen closes; a later invalidation (say, after deleting the record) fetches nothing.
    screen.reset();
    QVERIFY(!provider.isObserved());
    provider.invalidate();
    QTest::qWait(30);
    QCOMPARE(script.calls, 1);
    QVERIFY(provider.isStale());
    QCOMPARE(provider.peek().value(), 1); // the previous data stays readable

    // The next read computes again.
    QVERIFY(provider.value().isLoading());
    QCOMPARE(test::run(provider.future()), 2);
    QVERIFY(!provider.isStale());
}

void TestState::watchedInvalidationsCoalesce()
{
    Script script;
    AsyncProvider<int> provider(script.compute());
    QObject screen;
    QList<AsyncValue<int>::State> states;
    connect(&provider, &StateNode::changed, &screen, [&] { states << provider.peek().state(); });
    provider.value();
    QVERIFY(test::waitUntil([&] { return provider.peek().hasData(); }));
    states.clear();

    // An action invalidates, then the screen refreshes and invalidates again: one computation.
    provider.invalidate();
    QVERIFY(provider.peek().isLoading()); // watchers are told at once
    QCOMPARE(states, QList<AsyncValue<int>::State>{AsyncValue<int>::State::Loading});
    provider.invalidate();
    provider.invalidate();
    QVERIFY(test::waitUntil([&] { return provider.peek().hasData(); }));
    QTest::qWait(20);
    QCOMPARE(script.calls, 2);
    QCOMPARE(provider.peek().value(), 2);
    // The watcher saw the reload: loading at once, then the new data.
    QCOMPARE(states.first(), AsyncValue<int>::State::Loading);
    QCOMPARE(states.last(), AsyncValue<int>::State::Data);
    QCOMPARE(states.count(AsyncValue<int>::State::Data), 1);
}

void TestState::retriesStopWhenLastWatcherLeaves()
{
    Script script{100};
    AsyncProvider<int> provider(script.compute());
    auto screen = std::make_unique<QObject>();
    connect(&provider, &StateNode::changed, screen.get(), [] {});
    provider.value();
    QVERIFY(test::waitUntil([&] { return script.calls >= 2; }));
    screen.reset();
    const int callsWhenLeft = script.calls;
    QTest::qWait(200); // test retry delays are short: many retries would have run by now
    QVERIFY(script.calls <= callsWhenLeft + 1); // at most the computation already in flight
    QVERIFY(provider.peek().isLoading());
    QVERIFY(provider.isStale());

    // Read again, the container computes again with the full retry budget.
    const int before = script.calls;
    QVERIFY(test::runForError(provider.future()));
    QCOMPARE(script.calls - before, 11);
}

void TestState::anotherContainerCountsAsWatcher()
{
    Script source;
    AsyncProvider<int> upstream(source.compute());
    auto derived = std::make_unique<StateNode>();
    connect(&upstream, &StateNode::changed, derived.get(), &StateNode::changed);
    QCOMPARE(test::run(upstream.future()), 1);
    upstream.invalidate();
    QVERIFY(test::waitUntil([&] { return upstream.peek().hasData(); }));
    QCOMPARE(source.calls, 2);

    derived.reset();
    upstream.invalidate();
    QTest::qWait(30);
    QCOMPARE(source.calls, 2);
}

void TestState::waiterResumesOnceForSeveralChanges_data()
{
    QTest::addColumn<bool>("retrying");
    QTest::newRow("future") << false;
    QTest::newRow("loadRetrying") << true;
}

// The container changes several times in one turn of the event loop while a coroutine waits for it
// (a notifier sets its value, then a reload announces itself). The waiter must be resumed once, and
// then go on with its own next wait undisturbed.
void TestState::waiterResumesOnceForSeveralChanges()
{
    QFETCH(bool, retrying);
    Script script;
    Notifier notifier(script.compute());
    int resumptions = 0;
    int seen = 0;
    auto waiter = [&]() -> QCoro::Task<> {
        if (retrying) {
            co_await notifier.loadRetrying();
            seen = notifier.peek().value();
        } else {
            seen = co_await notifier.future();
        }
        ++resumptions;
        // A second wait right behind the first: a stray resumption would end it early.
        co_await QCoro::sleepFor(40ms);
        ++resumptions;
    };
    QCoro::Task<> task = waiter();
    QVERIFY(notifier.peek().isLoading());
    notifier.set(7);
    Q_EMIT notifier.changed();
    Q_EMIT notifier.changed();
    QTest::qWait(10);
    QCOMPARE(resumptions, 1);
    QCOMPARE(seen, 7);
    test::run(std::move(task));
    QCOMPARE(resumptions, 2);
}

// A waiter whose container goes away ends with an error instead of waiting for ever.
void TestState::waiterEndsWhenContainerIsDestroyed()
{
    Script script;
    auto notifier = std::make_unique<Notifier>(script.compute());
    notifier->value();
    QCoro::Task<int> waiting = notifier->future();
    notifier.reset();
    QVERIFY(test::runForError(std::move(waiting)));
}

LIDORA_TEST_GUILESS_MAIN(TestState)
#include "tst_state.moc"
