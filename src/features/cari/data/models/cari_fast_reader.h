#pragma once

#include "features/cari/data/models/cari_model.h"

#include <QList>

#include <optional>

namespace lidora {

struct HttpResponse;

// Reads a successful list answer of current accounts straight from its bytes (see
// core/utils/fast_json.h). Nothing when the answer is not in the plain shape; the general reader
// (handleResponse, then CariModel::fromMap per row) then gives the result or the error.
std::optional<QList<CariModel>> readCariListFast(const HttpResponse &response);

} // namespace lidora
