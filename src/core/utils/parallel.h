#pragma once

// Splitting a long piece of work over the processors, for code that already runs off the window's
// thread (reading a list, preparing its search keys).

#include <cstddef>
#include <functional>

namespace lidora {

// How many shares forEachShare makes of `count` positions: one per processor (at most eight), but
// never shares of fewer than `minPerShare` positions; one share for short work.
std::size_t shareCount(std::size_t count, std::size_t minPerShare);

// Runs `work(share, begin, end)` over the positions [0, count) split into shareCount() shares in
// order, the calling thread taking the first share and the thread pool the others. An exception of
// any share is raised again here once every share has finished.
void forEachShare(std::size_t count, std::size_t minPerShare,
                  const std::function<void(std::size_t share, std::size_t begin, std::size_t end)> &work);

} // namespace lidora
