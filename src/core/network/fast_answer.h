#pragma once

// Hands a successful UTF-8 answer to a fast reader (see core/utils/fast_json.h), reading the body in
// place when the client left room after it.

#include "core/network/plain_answer.h"
#include "core/utils/fast_json.h"

#include <optional>
#include <utility>

namespace lidora {

// Parses a plain answer and runs `read(document)`, which returns the records or declines. Nothing
// when the answer is not plain, not valid JSON for the fast parser, or the reader declined.
template <typename Read>
auto readFast(const HttpResponse &response, Read read) -> std::optional<decltype(read(std::declval<fastjson::Document &>()))>
{
    using Result = decltype(read(std::declval<fastjson::Document &>()));
    const std::optional<PlainAnswer> answer = plainAnswer(response);
    if (!answer)
        return std::nullopt;
    fastjson::Document document;
    if (!document.parse(answer->bytes, answer->roomAfter))
        return std::nullopt;
    std::optional<Result> result;
    if (!fastjson::attempt([&] { result.emplace(read(document)); }))
        return std::nullopt;
    return result;
}

} // namespace lidora
