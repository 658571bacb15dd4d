/*
 * Parses server answers with simdjson and provides the helpers that record readers use. Answer
 * checks the status through ApiHelper and takes the JSON text, either the body or a converted
 * copy. It parses that text into a Document and unwraps a top-level "data" member. rowRunsOf
 * instead splits a long plain list answer into runs of rows. TextTable gives one shared QString
 * per distinct text.
 */
#include "core/network/record_reader.h"

#include "core/network/api_helper.h"
#include "core/network/errors.h"
#include "core/network/network_transport.h"
#include "core/utils/json.h"

namespace lidora::records {

namespace {

[[noreturn]] void refuse(simdjson::error_code error)
{
    // Every simdjson failure becomes a FormatException carrying simdjson's own message.
    throw FormatException(QString::fromUtf8(simdjson::error_message(error)));
}

} // namespace

Document::Document(std::string_view utf8, const char *bufferEnd)
{
    // Sizes the parser for exactly this text and kMaxDepth levels before parsing.
    if (const simdjson::error_code error = m_parser.allocate(utf8.size(), kMaxDepth))
        refuse(error);
    // A long answer's body is not copied (a copy is as much fresh memory again as the answer) when its
    // buffer has room for the parser's wide reads past the end. What those bytes hold does not matter.
    const char *textEnd = utf8.data() + utf8.size();
    // The text is parsed in place only when its allocation reaches at least kReadPast bytes past
    // the text's end. A null bufferEnd always forces a copy.
    m_inPlace = bufferEnd && bufferEnd >= textEnd && std::size_t(bufferEnd - textEnd) >= kReadPast;
    // The third argument tells the parser to copy the text when it cannot be read in place.
    if (const simdjson::error_code error = m_parser.parse(utf8.data(), utf8.size(), !m_inPlace).get(m_root))
        refuse(error);
}

static_assert(Document::kReadPast <= std::size_t(kBodyRoomPastEnd), "the transport keeps the room the parser reads past a body");

const char *bufferEndOf(const QByteArray &bytes)
{
    // An empty array gives null, so its text is parsed from a copy.
    return bytes.isEmpty() ? nullptr : bytes.constData() + bytes.capacity();
}

Answer::Answer(const HttpResponse &response, const QString &fallbackMessage)
{
    ApiHelper::checkStatus(response, fallbackMessage);
    QByteArray converted;
    const QByteArrayView text = ApiHelper::jsonText(response, converted);
    if (text.isEmpty())
        return;
    // The text lies in the body (trimmed of white space) or in the converted copy.
    const QByteArray &buffer = converted.isEmpty() ? response.body : converted;
    // When the view does not lie inside the chosen buffer, no bufferEnd is passed and Document
    // copies the text.
    const bool withinBuffer = text.constData() >= buffer.constData()
                              && text.constData() + text.size() <= buffer.constData() + buffer.size();
    m_document.emplace(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                       withinBuffer ? bufferEndOf(buffer) : nullptr);
    m_value = m_document->root();
    // Only an object root is unwrapped, and only when it has "data". A "data" whose value is null
    // still replaces the root with that null.
    if (m_value->type() == Kind::OBJECT) {
        if (const std::optional<Value> data = member(objectOf(*m_value), "data"))
            m_value = data;
    }
}

std::optional<std::vector<RowRun>> rowRunsOf(const HttpResponse &response, std::size_t runBytes)
{
    // Errors and odd bodies are left to the whole reading, which reports them.
    if (response.sessionRejected || response.statusCode < 200 || response.statusCode > 299
        || std::size_t(response.body.size()) < 2 * runBytes)
        return std::nullopt;
    try {
        QByteArray converted;
        const QByteArrayView text = ApiHelper::jsonText(response, converted);
        // A converted body is left to the whole reading.
        if (!converted.isEmpty())
            return std::nullopt;
        std::optional<std::vector<RowRun>> runs = splitRows(std::string_view(text.constData(), std::size_t(text.size())), runBytes);
        if (runs && runs->empty())
            return std::nullopt; // no rows: nothing to share out
        return runs;
    } catch (const FormatException &) {
        return std::nullopt;
    }
}

std::optional<Value> member(Object object, std::string_view key)
{
    std::optional<Value> found;
    // Walks every field, so the last of a repeated name wins.
    for (const simdjson::dom::key_value_pair field : object) {
        if (field.key == key)
            found = field.value;
    }
    return found;
}

QString toQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString textForm(Value value)
{
    switch (value.type()) {
    case Kind::STRING:
        return toQString(stringView(value));
    case Kind::INT64:
        return QString::number(value.get_int64().value_unsafe());
    case Kind::UINT64:
        return QString::number(value.get_uint64().value_unsafe());
    case Kind::DOUBLE:
        return plainNumberText(value.get_double().value_unsafe());
    case Kind::BOOL:
        return value.get_bool().value_unsafe() ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::NULL_VALUE:
        return QStringLiteral("null");
    case Kind::ARRAY:
    case Kind::OBJECT:
        break;
    }
    return QString::fromStdString(simdjson::minify(value));
}

QString TextTable::text(std::string_view utf8)
{
    if (const auto found = m_texts.find(utf8); found != m_texts.end())
        return found->second;
    // The bytes are copied into the deque first, so the map's view key outlives the caller's
    // buffer.
    const std::string_view key = m_keys.emplace_back(utf8);
    return m_texts.emplace(key, toQString(utf8)).first->second;
}

} // namespace lidora::records
