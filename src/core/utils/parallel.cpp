/*
 * Splits a range of positions into contiguous, nearly equal shares. The first share runs on the
 * calling thread and the rest on Qt's global thread pool. The call then waits for all of them and
 * rethrows the first stored exception, in share order.
 */
#include "core/utils/parallel.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>
#include <vector>

namespace lidora {

std::size_t shareCount(std::size_t count, std::size_t minPerShare)
{
    const auto processors = static_cast<std::size_t>(std::max(1, QThread::idealThreadCount()));
    // Example: 10000 positions at 1000 per share on 4 processors give min(10, 4) = 4 shares; 300
    // positions at 1000 give 0, clamped up to 1.
    return std::clamp<std::size_t>(count / std::max<std::size_t>(minPerShare, 1), 1, std::min<std::size_t>(processors, 8));
}

void forEachShare(std::size_t count, std::size_t minPerShare,
                  const std::function<void(std::size_t, std::size_t, std::size_t)> &work)
{
    const std::size_t shares = shareCount(count, minPerShare);
    if (shares == 1) {
        work(0, 0, count);
        return;
    }
    std::vector<std::exception_ptr> errors(shares);
    auto runShare = [&](std::size_t share) {
        try {
            // Bounds of count * share / shares make shares differ by at most one position and
            // cover [0, count) with no gap or overlap.
            work(share, count * share / shares, count * (share + 1) / shares);
        } catch (...) {
            errors[share] = std::current_exception();
        }
    };
    std::vector<QFuture<void>> others;
    for (std::size_t share = 1; share < shares; ++share)
        others.push_back(QtConcurrent::run(runShare, share));
    runShare(0);
    // A share the pool has not started yet is run by this thread while it waits, so waiting from a
    // pool thread cannot starve.
    for (QFuture<void> &other : others)
        other.waitForFinished();
    for (const std::exception_ptr &error : errors) {
        if (error)
            std::rethrow_exception(error);
    }
}

} // namespace lidora
