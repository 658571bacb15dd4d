#pragma once

// A second, plain reading of the same records for the record fuzzer: Boost.JSON's tree and the reading
// rules written out field by field, with none of the program reader's machinery (shares, text tables,
// member lookup in one pass). Where both read an answer they must give the same records.

#include "features/auth/data/models/user_model.h"
#include "features/cari/data/models/cari_model.h"
#include "features/malzeme/data/models/work_order_model.h"
#include "features/stok/data/models/stock_model.h"
#include "features/stok/data/models/stock_movement_model.h"

#include <boost/json.hpp>

namespace lidora::reference {

// The text form of a value as the program's reader gives it.
QString textOf(const boost::json::value &value);
// Whether textOf wrote an array or an object since the last reset: Boost.JSON's tree keeps only the
// last of repeated member names, so such a text can differ from the program's, which writes the
// value as it came.
bool &wroteArrayOrObject();

CariModel cari(const boost::json::object &map);
WorkOrderModel workOrder(const boost::json::object &json);
StockModel stock(const boost::json::object &map);
StockMovementModel movement(const boost::json::object &map);
UserModel user(const boost::json::object &map);
LoginAnswer login(const boost::json::object &map);

} // namespace lidora::reference
