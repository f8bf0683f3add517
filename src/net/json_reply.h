#pragma once

#include <QByteArray>

#include <nlohmann/json_fwd.hpp>

namespace velmo {

/// Far deeper than any real reply, and shallow enough for every routine that walks a value level
/// by level, such as dump(), on a worker's stack.
inline constexpr int deepest_reply = 64;

/// Parses a JSON text from a peer as Json::parse() does, and throws an Error where it nests deeper
/// than `deepest_reply` levels.
template <typename Json>
Json parse_reply(const QByteArray& body);

extern template nlohmann::json parse_reply(const QByteArray& body);
extern template nlohmann::ordered_json parse_reply(const QByteArray& body);

} // namespace velmo
