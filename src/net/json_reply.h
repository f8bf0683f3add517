#pragma once

#include <QByteArray>

namespace velmo {

/// Far deeper than any real reply, and shallow enough for every routine that walks a value level
/// by level, such as dump(), on a worker's stack.
inline constexpr int deepest_reply = 64;

/// Throws an Error where the JSON text `body` nests deeper than `deepest_reply` levels.
void check_reply_depth(const QByteArray& body);

/// Parses a JSON text from a peer as Json::parse() does, once it is known to be shallow enough.
template <typename Json>
Json parse_reply(const QByteArray& body)
{
    check_reply_depth(body);
    return Json::parse(body.begin(), body.end());
}

} // namespace velmo
