#include "core/network/row_runs.h"

#include <algorithm>
#include <cstring>

namespace lidora::records {

namespace {

constexpr std::string_view kHead = R"({"data":[)";
constexpr std::string_view kTail = "]}";

// The first byte past the string whose opening quote lies just before `p`, or nothing when the string
// does not close before `end`. A quote ends the string unless an odd number of backslashes precede it.
const char *pastString(const char *p, const char *end)
{
    const char *const start = p;
    for (;;) {
        const auto *quote = static_cast<const char *>(std::memchr(p, '"', std::size_t(end - p)));
        if (!quote)
            return nullptr;
        const char *back = quote;
        while (back > start && back[-1] == '\\')
            --back;
        p = quote + 1;
        if ((quote - back) % 2 == 0)
            return p;
    }
}

} // namespace

std::optional<std::vector<RowRun>> splitRows(std::string_view json, std::size_t runBytes)
{
    if (json.size() < kHead.size() + kTail.size() || json.substr(0, kHead.size()) != kHead
        || json.substr(json.size() - kTail.size()) != kTail)
        return std::nullopt;
    const std::string_view rows = json.substr(kHead.size(), json.size() - kHead.size() - kTail.size());
    std::vector<RowRun> runs;
    if (rows.empty())
        return runs;
    const char *p = rows.data();
    const char *const end = p + rows.size();
    const char *runStart = p;
    std::size_t depth = 0;
    std::size_t firstRow = 0;
    std::size_t rowsInRun = 0;
    while (p < end) {
        switch (*p++) {
        case '"':
            p = pastString(p, end);
            if (!p)
                return std::nullopt;
            break;
        case '{':
        case '[':
            ++depth;
            break;
        case '}':
        case ']':
            if (depth == 0)
                return std::nullopt;
            --depth;
            break;
        case ',':
            if (depth != 0)
                break;
            ++rowsInRun;
            if (std::size_t(p - 1 - runStart) >= runBytes) {
                runs.push_back({std::string_view(runStart, std::size_t(p - 1 - runStart)), firstRow, rowsInRun});
                firstRow += rowsInRun;
                rowsInRun = 0;
                runStart = p;
            }
            break;
        default:
            break;
        }
    }
    if (depth != 0)
        return std::nullopt;
    runs.push_back({std::string_view(runStart, std::size_t(end - runStart)), firstRow, rowsInRun + 1});
    return runs;
}

std::optional<simdjson::dom::array> RunParser::parse(const RowRun &run, std::size_t maxDepth)
{
    // The run between brackets, followed by the parser's padding.
    const std::size_t length = run.text.size() + 2;
    if (m_buffer.size() < length + simdjson::SIMDJSON_PADDING)
        m_buffer.resize(length + simdjson::SIMDJSON_PADDING);
    m_buffer[0] = '[';
    std::memcpy(m_buffer.data() + 1, run.text.data(), run.text.size());
    m_buffer[length - 1] = ']';
    // A row sits one level deeper in the whole answer (inside its object and array) than in its run
    // (inside the array alone), so a run may nest one level less than an answer.
    const std::size_t depth = maxDepth - 1;
    if (m_parser.capacity() < length || m_parser.max_depth() != depth) {
        if (m_parser.allocate(std::max(length, m_parser.capacity()), depth) != simdjson::SUCCESS)
            return std::nullopt;
    }
    simdjson::dom::element root;
    if (m_parser.parse(m_buffer.data(), length, false).get(root) != simdjson::SUCCESS)
        return std::nullopt;
    simdjson::dom::array rows;
    if (root.get_array().get(rows) != simdjson::SUCCESS || rows.size() != run.rows)
        return std::nullopt;
    return rows;
}

} // namespace lidora::records
