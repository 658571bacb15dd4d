/*
 * Delays double from firstDelay up to maxDelay: with defaults, retry 1 waits 200 ms, retry 3 waits
 * 800 ms, retry 6 onward 6400 ms.
 */
#include "core/state/retry_policy.h"

#include <algorithm>

namespace lidora {

std::chrono::milliseconds RetryPolicy::delayBeforeRetry(int retryNumber) const
{
    auto delay = firstDelay;
    for (int i = 1; i < retryNumber && delay < maxDelay; ++i)
        delay *= 2;
    return std::min(delay, maxDelay);
}

RetryPolicy &RetryPolicy::defaults()
{
    static RetryPolicy policy;
    return policy;
}

} // namespace lidora
