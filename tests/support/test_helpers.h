#pragma once

#include <memory>

// Helpers shared by the tests: running a coroutine to its end, pointing the services at a test server,
// and a provider scope per test case.

#include "core/config/app_config.h"
#include "core/state/provider_scope.h"
#include "core/state/retry_policy.h"

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

class QAbstractButton;
class QWidget;

namespace lidora {
class ChoiceField;
}

namespace lidora::test {

namespace detail {
// Drives `task` and records its outcome. (QCoro's own waitFor never returns when the task throws.)
template <typename T>
QCoro::Task<> drive(QCoro::Task<T> task, std::optional<T> &result, std::exception_ptr &error, bool &done, QEventLoop &loop)
{
    try {
        result.emplace(co_await std::move(task));
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}
QCoro::Task<> driveVoid(QCoro::Task<> task, std::exception_ptr &error, bool &done, QEventLoop &loop);
} // namespace detail

// Runs the task on a local event loop until it finishes; returns its value or rethrows its error.
template <typename T>
T run(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    detail::drive(std::move(task), result, error, done, loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}
void run(QCoro::Task<> task);

// Runs the task and returns the error it raised (nullptr when it succeeded).
template <typename T>
std::exception_ptr runForError(QCoro::Task<T> task)
{
    try {
        run(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// Points AppConfig at `baseUrl` for the lifetime of the object.
class ScopedConfig
{
public:
    explicit ScopedConfig(const QString &baseUrl, const QString &webAddress = QStringLiteral("quenzil.example"));
    ~ScopedConfig();

private:
    AppConfig m_previous;
};

// A fresh provider scope, a clean session, no router, and short retry delays, for one test case.
class TestScope
{
public:
    TestScope();
    ~TestScope();
    ProviderScope &scope() { return *m_scope; }

private:
    std::unique_ptr<ProviderScope> m_scope;
    RetryPolicy m_previousPolicy;
};

// Logs in directly through the session store (no request): for tests that need a session.
void setTestSession(const QString &token = QStringLiteral("test-token"));

// Holds every thread of the shared pool until release() (or destruction), so that work a screen hands
// to the pool waits behind it. A test can then look at the screen while that work is certainly still
// pending, whatever the machine's load: work that finished before the screen awaited it would otherwise
// come back at once.
class PoolBlocker
{
public:
    PoolBlocker();
    ~PoolBlocker();
    PoolBlocker(const PoolBlocker &) = delete;
    PoolBlocker &operator=(const PoolBlocker &) = delete;
    void release();

private:
    struct Gate;
    std::shared_ptr<Gate> m_gate;
    int m_threads = 0;
};

// Picks the entry shown as `text` in a choice field as a user would (the field hears `activated`);
// fails the current test when there is no such entry.
void choose(ChoiceField *field, const QString &text);

// The visible button below `root` that a screen reader calls `name`, or nullptr.
QAbstractButton *buttonNamed(QWidget *root, const QString &name);

// Processes events until `condition` holds or `timeoutMs` passes; returns the condition's last value.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000);

} // namespace lidora::test
