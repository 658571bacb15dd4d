#pragma once

#include <QString>

#include <optional>

namespace lidora {

// The text a dispatch note's QR code carries so that scanning it opens the receipt of that route step:
// "lidora:receive?order=<work order id>&step=<step number>".
struct ReceiveCode
{
    qint64 orderId = 0;
    qint64 stepNo = 0;

    bool operator==(const ReceiveCode &) const = default;

    // The text for an order and a step number.
    static QString text(qint64 orderId, qint64 stepNo);
    // Reads a scanned text strictly: the scheme "lidora", the path "receive", and exactly the two
    // query items "order" and "step" (in either order, each once), both positive decimal integers
    // that fit into 64 bits, written without sign, leading zeros, spaces or escapes. Anything else
    // is a code of another form and gives nothing.
    static std::optional<ReceiveCode> parse(const QString &text);
};

} // namespace lidora
