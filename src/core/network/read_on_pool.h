#pragma once

// Reading answers off the window's thread: the parse and the records are made on the shared thread
// pool (QtConcurrent), awaited through QCoro; only the finished result comes back.

#include "core/network/http_response.h"
#include "core/network/record_reader.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QString>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace lidora {

// Runs `work` on the shared thread pool and hands its result back on the awaiting thread, so a large
// answer is read without stalling the window. An exception thrown by `work` is raised again there
// unchanged (ApiError, FormatException, TypeError keep their type and text).
template <typename Work>
QCoro::Task<std::invoke_result_t<Work &>> onPool(Work work)
{
    using Result = std::invoke_result_t<Work &>;
    // QtConcurrent hands back only QException subclasses; every other error travels as a pointer.
    struct Outcome
    {
        std::optional<Result> value;
        std::exception_ptr error;
    };
    // The outcome travels behind a pointer: awaiting a QFuture hands back a copy of its result, and a
    // result such as a search index would otherwise be copied on the awaiting thread.
    auto task = [work = std::move(work)]() mutable {
        auto outcome = std::make_shared<Outcome>();
        try {
            outcome->value.emplace(work());
        } catch (...) {
            outcome->error = std::current_exception();
        }
        return outcome;
    };
    const std::shared_ptr<Outcome> outcome = co_await QtConcurrent::run(std::move(task));
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    Result result = std::move(*outcome->value);
    co_return result;
}

// The whole reading of an answer on the pool: the answer parsed with its fallback message
// (records::Answer), then `reader` turning the decoded value into records.
template <typename Reader>
QCoro::Task<std::invoke_result_t<Reader &, const std::optional<records::Value> &>>
decodeOnPool(HttpResponse response, QString fallbackMessage, Reader reader)
{
    auto work = [response = std::move(response), fallbackMessage = std::move(fallbackMessage),
                 reader = std::move(reader)]() mutable { return records::readAnswer(response, fallbackMessage, reader); };
    co_return co_await onPool(std::move(work));
}

// The whole reading of a list answer on the pool with `readList(response, fallbackMessage)` (a
// model's listFromAnswer, which parses a long answer in runs of rows).
template <typename ReadList>
QCoro::Task<std::invoke_result_t<ReadList &, const HttpResponse &, const QString &>>
readListOnPool(HttpResponse response, QString fallbackMessage, ReadList readList)
{
    auto work = [response = std::move(response), fallbackMessage = std::move(fallbackMessage),
                 readList = std::move(readList)]() mutable { return readList(response, fallbackMessage); };
    co_return co_await onPool(std::move(work));
}

// From this many records on, a list screen prepares a new list (search keys, order) on the thread pool
// while its spinner turns; a shorter list is prepared at once.
inline constexpr qsizetype kPrepareOnPoolFrom = 5000;

// Hands `value` to the thread pool to be destroyed there: freeing a list of 100,000 records (millions
// of strings) takes longer than a frame, and the window's thread need not wait for it.
template <typename T>
void releaseOnPool(T value)
{
    QThreadPool::globalInstance()->start([doomed = std::move(value)]() mutable { T gone = std::move(doomed); });
}

} // namespace lidora
