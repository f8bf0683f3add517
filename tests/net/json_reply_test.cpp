#include "net/json_reply.h"
#include "support/testing.h"

#include <nlohmann/json.hpp>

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
    };
    for (const auto& [text, is_read] : cases) {
        const QByteArray& body = text; // Clang 14 lets no lambda capture a structured binding
        SCOPED_TRACE(body.left(80).data());
        if (is_read)
            EXPECT_EQ(parse_reply<Json>(body), Json::parse(body.begin(), body.end()));
        else
            EXPECT_THAT(error_of([&] { parse_reply<nlohmann::json>(body); }), HasText("64"));
    }
    EXPECT_THROW(parse_reply<Json>("[1,"), Json::parse_error);
    EXPECT_THROW(parse_reply<Json>("[1] x"), Json::parse_error);
}

} // namespace
} // namespace velmo
