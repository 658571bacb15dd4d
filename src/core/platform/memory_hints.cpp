/*
 * Advises the kernel to back the 2 MiB-aligned interior of a buffer with transparent huge pages on
 * Linux; on other systems the call does nothing.
 */
#include "core/platform/memory_hints.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace lidora {

void preferLargePages(void *data, std::size_t size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // The start is rounded up and the end rounded down to 2 MiB. For example, begin 0x1F0000 with
    // size 5 MiB gives first 0x200000 and last 0x600000, so 4 MiB are advised.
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
