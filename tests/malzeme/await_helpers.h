#pragma once

// Waiting for a task that may fail. QCoro 0.8's waitFor never returns when the awaited task ends with
// an exception (its helper coroutine skips quitting the loop), so the failure is caught inside a
// coroutine of our own before the loop is left.

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

namespace lidora::test {

template <typename T>
std::exception_ptr errorOf(QCoro::Task<T> task)
{
    std::exception_ptr failure;
    QCoro::waitFor([](QCoro::Task<T> inner, std::exception_ptr &out) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (...) {
            out = std::current_exception();
        }
    }(std::move(task), failure));
    return failure;
}

// Runs the task to its end; a failure is raised again here instead of hanging the test.
template <typename T>
T result(QCoro::Task<T> task)
{
    std::optional<T> value;
    std::exception_ptr failure;
    QCoro::waitFor([](QCoro::Task<T> inner, std::optional<T> &out, std::exception_ptr &error) -> QCoro::Task<> {
        try {
            out = co_await std::move(inner);
        } catch (...) {
            error = std::current_exception();
        }
    }(std::move(task), value, failure));
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*value);
}

inline void finish(QCoro::Task<> task)
{
    if (std::exception_ptr failure = errorOf(std::move(task)))
        std::rethrow_exception(failure);
}

} // namespace lidora::test
