#include "core/text.h"
#include "net/json_reply.h"
#include "support/testing.h"

#include <nlohmann/json.hpp>

#include <tuple>

namespace velmo {
namespace {

using Json = nlohmann::ordered_json;

QByteArray arrays(int levels, const QByteArray& inside = {})
{
    return QByteArray(levels, '[') + inside + QByteArray(levels, ']');
}

TEST(JsonReply, ReadsAsTheParserDoesUpToSixtyFourLevels)
{
    const QByteArray objects = QByteArray(R"({"a":)").repeated(32);
    const std::pair<QByteArray, bool> cases[] = {
        {arrays(64), true},
        {arrays(65), false},
        {arrays(100'000), false},
        {objects + arrays(32) + QByteArray(32, '}'), true},
        {objects + arrays(33) + QByteArray(32, '}'), false},
        {arrays(64, '"' + arrays(100) + '"'), true}, // brackets in a text open no level
        {arrays(63, QByteArray("[],").repeated(1000) + "[]"), true}, // levels close again
        {R"( {"b":[1,2.5,"三"],"a":null} )", true},
        {QByteArray("{}\0", 3) + QByteArray(70, '['), true}, // a NUL ends the parser's input
        {arrays(64) + QByteArray(1, '\0') + arrays(65), true},
        {arrays(65) + QByteArray(1, '\0'), false},
    };
    for (const auto& [text, is_read] : cases) {
        const QByteArray& body = text; // Clang 14 lets no lambda capture a structured binding
        SCOPED_TRACE(body.left(80).data());
        if (is_read)
            EXPECT_EQ(parse_reply<Json>(body), Json::parse(body.begin(), body.end()));
        else
            EXPECT_THAT(error_of([&] { parse_reply<nlohmann::json>(body); }), HasText("64"));
    }
}

TEST(JsonReply, WhateverTheParserThrowsIsAnUnreadableReplyWithAShortText)
{
    const QByteArray digits(4 << 20, '7');
    const QByteArray bodies[] = {
        "[1,",
        "[1] x",
        R"({"code":"000","data":)" + digits + '}', // no double holds it
        "[1e400]",
        QByteArray("[\"a\0\"]", 6) + QByteArray(70, '['), // a NUL inside a text
        QByteArray(1, '\0'),
    };
    for (const QByteArray& body : bodies) {
        SCOPED_TRACE(body.left(80).data());
        EXPECT_THROW(std::ignore = Json::parse(body.begin(), body.end()), Json::exception);
        const QString text = error_of([&] { parse_reply<Json>(body); });
        EXPECT_THAT(text, HasText("[json.exception."));
        EXPECT_LE(character_count(text), 501);
    }
    EXPECT_THAT(error_of([&] { parse_reply<Json>(bodies[2]); }),
                HasText("number overflow parsing '777"));
}

} // namespace
} // namespace velmo
