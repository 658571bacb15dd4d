#pragma once

// Reading a long list answer in runs of whole rows. Parsing a 50-200 MB answer in one piece makes the
// JSON parser allocate its index, tape and string buffer for the whole answer (about 2.5 times its
// size), and every first touch of those fresh pages is a page fault that costs more than the parsing
// itself. Split into runs of about 1 MiB, each run is parsed by a parser whose buffers stay the size
// of one run and are reused for the next run, so they stay in the cache; the runs are parsed and read
// on all processors at once.
//
// The split is only a faster way to the same records: it applies to answers of the exact form
// {"data":[row,row,...]}, and whenever anything does not fit (another form, a run the parser refuses,
// a row count that does not match) the caller reads the answer whole, which decides every error.

#include <simdjson.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lidora::records {

// Rows [firstRow, firstRow + rows) of a list, whose JSON text (the rows and the commas between them,
// without brackets) is `text`.
struct RowRun
{
    std::string_view text;
    std::size_t firstRow = 0;
    std::size_t rows = 0;
};

// The rows of an answer of the form {"data":[...]} (the compact form the server writes), cut after
// the first row that ends at least `runBytes` past its run's start. Nothing for any other form, or
// for text whose strings and brackets do not close (the whole reading then reports the fault).
std::optional<std::vector<RowRun>> splitRows(std::string_view json, std::size_t runBytes);

// Parses runs one after the other with one parser and one buffer, both reused.
class RunParser
{
public:
    // The run's rows as an array, valid until the next parse; nothing when the parser refuses the run
    // or finds another number of rows than the split counted. `maxDepth` is the depth allowed to a
    // whole answer.
    std::optional<simdjson::dom::array> parse(const RowRun &run, std::size_t maxDepth);

private:
    simdjson::dom::parser m_parser;
    std::vector<char> m_buffer;
};

} // namespace lidora::records
