#pragma once

// Reading a record straight from JSON text in a test, as the services' readers see it.

#include "core/network/record_reader.h"

#include <QByteArray>

#include <stdexcept>
#include <string_view>

namespace lidora::test {

// Parses `json` and hands its root to `read`; the parsed text lives for the call only.
template <typename Read>
auto readJson(const QByteArray &json, Read read)
{
    const records::Document document(std::string_view(json.constData(), static_cast<std::size_t>(json.size())));
    return read(document.root());
}

// Parses `json` (one object) and hands it to `read` as an object.
template <typename Read>
auto readObject(const QByteArray &json, Read read)
{
    return readJson(json, [&read](records::Value root) {
        if (root.type() != records::Kind::OBJECT)
            throw std::logic_error("a JSON object expected");
        return read(records::objectOf(root));
    });
}

// Parses an answer of the form {"data": {...}} and hands the object under "data" to `read`.
template <typename Read>
auto readDataObject(const QByteArray &json, Read read)
{
    return readJson(json, [&read](records::Value root) {
        const std::optional<records::Value> data =
            root.type() == records::Kind::OBJECT ? records::member(records::objectOf(root), "data") : std::nullopt;
        if (!data || data->type() != records::Kind::OBJECT)
            throw std::logic_error("a JSON object under \"data\" expected");
        return read(records::objectOf(*data));
    });
}

} // namespace lidora::test
