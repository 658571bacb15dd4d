#pragma once

// Reading the demo data of a running lidora-server in end-to-end tests, with the session of the
// current test scope.

#include <QString>

#include <boost/json.hpp>

namespace lidora::test {

// The answer of a GET of `path` (below the base address), the records' envelope taken off; null when
// the server did not answer 200.
boost::json::value answerOf(const QString &path);

// The id of the first record of a list answer, 0 when there is none.
qint64 firstId(const QString &path);

} // namespace lidora::test
