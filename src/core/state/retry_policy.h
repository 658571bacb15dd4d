#pragma once

#include <chrono>

namespace lidora {

// Automatic retry of a failing computation of a shared container: up to 10 retries, 200 ms before the
// first, doubling up to 6.4 s. Programming errors (TypeError) are never retried.
struct RetryPolicy
{
    int maxRetries = 10;
    std::chrono::milliseconds firstDelay{200};
    std::chrono::milliseconds maxDelay{6400};

    std::chrono::milliseconds delayBeforeRetry(int retryNumber) const; // 1-based

    // The policy new containers use. Tests shorten the delays with it.
    static RetryPolicy &defaults();
};

} // namespace lidora
