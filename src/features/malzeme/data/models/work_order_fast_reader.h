#pragma once

#include "features/malzeme/data/models/work_order_model.h"

#include <optional>

namespace lidora {

struct HttpResponse;

// Reads a successful work order list answer straight from its bytes (see core/utils/fast_json.h).
// Nothing when the answer is not in the plain shape; the general reader then gives the result or the
// error.
std::optional<WorkOrderList> readWorkOrderListFast(const HttpResponse &response);

} // namespace lidora
