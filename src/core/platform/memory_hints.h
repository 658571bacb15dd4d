#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace lidora {

// The size of a large page (x86-64 transparent huge pages): a buffer that starts on this boundary can
// be backed by large pages throughout.
inline constexpr std::size_t kLargePageBytes = std::size_t(2) << 20;

// Asks the system to back the whole pages of [data, data + size) with large pages where it can
// (Linux transparent huge pages); elsewhere, or for a range too small to hold one, nothing happens.
// A buffer of tens of megabytes that is written once, such as a long answer's body, then takes a few
// dozen page faults instead of thousands; what it holds is unchanged. Defined here so that the host
// program, which links none of the client library, uses the same hint.
inline void preferLargePages(void *data, std::size_t size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr auto kLargePage = std::uintptr_t(kLargePageBytes);
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = (begin + size) & ~(kLargePage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE); // only a hint: a refusal changes nothing
#else
    (void)data;
    (void)size;
#endif
}

} // namespace lidora
