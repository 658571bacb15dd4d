#pragma once

#include <cstddef>

namespace lidora {

// Asks the system to back the whole pages of [data, data + size) with large pages where it can
// (Linux transparent huge pages); elsewhere, or for a range too small to hold one, nothing happens.
// A buffer of tens of megabytes that is written once, such as a long answer's body, then takes a few
// dozen page faults instead of thousands; what it holds is unchanged.
void preferLargePages(void *data, std::size_t size);

} // namespace lidora
