/*
 * Test support that runs a coroutine to its end on a nested event loop, swaps global state
 * (config, session, router, retry delays) per test case and restores it afterwards, holds the
 * shared thread pool, and finds or drives widgets. run() starts a driver coroutine that records
 * the task's outcome and quits the loop, then rethrows any error outside the coroutine.
 */
#include "test_helpers.h"

#include "app/router/app_router.h"
#include "core/utils/json.h"
#include "features/auth/data/services/session_store.h"
#include "features/malzeme/presentation/widgets/form_fields.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

namespace lidora::test {

QCoro::Task<> detail::driveVoid(QCoro::Task<> task, std::exception_ptr &error, bool &done, QEventLoop &loop)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    // done is set before quit so that run() can tell a task that finished without suspending.
    done = true;
    loop.quit();
}

void run(QCoro::Task<> task)
{
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
    // The driver runs eagerly up to its first suspension; a task that never suspends has already
    // called quit(), which does nothing before exec(), so exec() would block without the done
    // check.
    detail::driveVoid(std::move(task), error, done, loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
}

ScopedConfig::ScopedConfig(const QString &baseUrl, const QString &webAddress)
    : m_previous(AppConfig::current())
{
    AppConfig::setCurrent(AppConfig(baseUrl, webAddress));
}

ScopedConfig::~ScopedConfig()
{
    AppConfig::setCurrent(m_previous);
}

TestScope::TestScope()
    : m_previousPolicy(RetryPolicy::defaults())
{
    SessionStore::instance().clear();
    AppRouter::reset();
    // Retries wait 1 ms at first and at most 4 ms; the destructor restores the copied policy.
    RetryPolicy::defaults().firstDelay = std::chrono::milliseconds(1);
    RetryPolicy::defaults().maxDelay = std::chrono::milliseconds(4);
    m_scope = std::make_unique<ProviderScope>();
}

TestScope::~TestScope()
{
    AppRouter::reset();
    m_scope.reset();
    SessionStore::instance().clear();
    RetryPolicy::defaults() = m_previousPolicy;
    // Let deferred deletions of pages and replies run before the next case.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void setTestSession(const QString &token)
{
    UserModel user;
    user.id = QStringLiteral("1");
    user.name = QStringLiteral("Test Kullanıcı");
    user.email = QStringLiteral("test@orvessa.com.tr");
    SessionStore::instance().set(token, user);
}

struct PoolBlocker::Gate
{
    QSemaphore started;
    QSemaphore open;
};

PoolBlocker::PoolBlocker()
    : m_gate(std::make_shared<Gate>())
    , m_threads(QThreadPool::globalInstance()->maxThreadCount())
{
    for (int i = 0; i < m_threads; ++i) {
        // Each job keeps its own shared_ptr to the gate, so the semaphores outlive the blocker
        // while jobs still wait.
        QThreadPool::globalInstance()->start([gate = m_gate] {
            gate->started.release();
            gate->open.acquire();
        });
    }
    // Every thread is held before anything else is handed to the pool.
    m_gate->started.acquire(m_threads);
}

PoolBlocker::~PoolBlocker()
{
    release();
}

void PoolBlocker::release()
{
    // m_threads is zeroed so that a release() followed by the destructor opens the gate only once.
    if (m_threads > 0)
        m_gate->open.release(m_threads);
    m_threads = 0;
}

QAbstractButton *buttonNamed(QWidget *root, const QString &name)
{
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(button);
        // Buttons without an accessible interface are skipped; names compare after trimming.
        if (button->isVisible() && spoken && spoken->text(QAccessible::Name).trimmed() == name)
            return button;
    }
    return nullptr;
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        // One last check after the deadline, so a condition met at the end still counts.
        if (deadline.hasExpired())
            return condition();
        QTest::qWait(5);
    }
    return true;
}

void choose(ChoiceField *field, const QString &text)
{
    QComboBox *combo = field->comboBox();
    const int index = combo->findText(text);
    // On failure QVERIFY2 returns from choose(), leaving the combo unchanged.
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated(), so it is emitted here as a user's pick would.
    Q_EMIT combo->activated(index);
}

} // namespace lidora::test
