#pragma once

#include "core/error.h"
#include "core/text.h"

#include <QByteArray>

namespace velmo {

/// Far deeper than any real reply, and shallow enough for every routine that walks a value level
/// by level, such as dump(), on a worker's stack.
inline constexpr int deepest_reply = 64;

/// Throws an Error where the JSON text `body` nests deeper than `deepest_reply` levels.
void check_reply_depth(const QByteArray& body);

/// Parses a JSON text from a peer as Json::parse() does, once it is known to be shallow enough.
/// Whatever the parser throws, such as for a number past a double, the reply is unreadable: an
/// Error, whose text is cut, since the parser's quotes the reply.
template <typename Json>
Json parse_reply(const QByteArray& body)
{
    check_reply_depth(body);
    try {
        return Json::parse(body.begin(), body.end());
    } catch (const typename Json::exception& failure) {
        throw Error(abridged(QString::fromUtf8(failure.what())));
    }
}

} // namespace velmo
