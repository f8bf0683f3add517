/*
 * Checks how an access token is fetched over HTTPS, kept in my_token.txt and fetched again once it
 * expires. The fixture writes velmo.ini so that get_token() finds the test server and its
 * certificate, and a fixed clock is passed in, so no test has to wait. Damaged caches and replies
 * must end in a new token or in none.
 */
#include "core/files.h"
#include "legacy/access_token.h"
#include "support/servers.h"
#include "support/testing.h"

namespace velmo::legacy {
namespace {

/// A token nested deeper than any reply: it would take a frame of the stack for each level.
QByteArray nested()
{
    return QByteArray(100'000, '[') + QByteArray(100'000, ']');
}

struct AccessToken : testing::Test
{
    AccessToken()
    {
        write_bytes("velmo.ini", QString("[security]\nca_file=%1\n[services]\ntoken_url=%2\n")
                                     .arg(certificate.ca_file(), server.address())
                                     .toUtf8());
    }

    // The secret holds a blank, an ampersand and a Chinese character, each of which the form body
    // has to encode.
    static std::optional<QString> token_at(qint64 time)
    {
        return get_token("tax", "key", "a b&密", [time] { return time; });
    }

    // The server is built with the certificate, so the certificate must stay declared before it.
    // Both exist before the constructor's body reads their file name and address.
    Certificate certificate;
    HttpServer server{certificate};
};

TEST_F(AccessToken, IsCachedUntilItExpires)
{
    server.answer({{.body = R"({"z":["甲",{}],"access_token":"one","expires_in":60})",
                    .headers = {{"Content-Encoding", "gzip"}}},
                   {.body = R"({"access_token":"two","expires_in":60})", .status = 500}});

    // A token fetched at 1000 for 60 seconds has the limit 1060. It is still used at 1060 and
    // replaced at 1061, so three calls make two requests. The second reply counts in spite of its
    // status 500.
    EXPECT_EQ(token_at(1000), "one");
    EXPECT_EQ(read_bytes("my_token.txt"), R"({"z": ["\u7532", {}], "access_token": "one", )"
                                          R"("expires_in": 60, "limit_time": 1060})");
    EXPECT_FALSE(QFile::permissions("my_token.txt") & (QFile::ReadGroup | QFile::ReadOther));
    EXPECT_EQ(token_at(1060), "one");
    EXPECT_EQ(token_at(1061), "two");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].path, "/accessToken");
    EXPECT_EQ(requests[0].body,
              "client_id=key&client_secret=a+b%26%E5%AF%86&grant_type=client_credentials");
    EXPECT_EQ(requests[0].headers["accept-encoding"], "gzip, deflate, sdch, br");
}

TEST_F(AccessToken, UnusableCacheCountsAsNone)
{
    server.answer_always(R"({"access_token":"new","expires_in":60})");
    // The limits of 2000 lie after the time 1000, so those caches fail by their content and not by
    // age. Each is written anew because the fetched token has replaced the one before.
    for (const QByteArray& cache : QByteArrayList{
             "\xff", "[]", R"({"limit_time":"x","access_token":"old"})", R"({"limit_time":2000})",
             R"({"limit_time":2000,"access_token":)" + nested() + '}'}) {
        write_bytes("my_token.txt", cache);
        EXPECT_EQ(token_at(1000), "new") << cache.left(50).data();
    }
}

TEST_F(AccessToken, UnusableReplyIsNotStored)
{
    for (const QByteArray& reply :
         QByteArrayList{"<html>", "[]", R"({"expires_in":60})", R"({"access_token":"a"})",
                        R"({"access_token":"a","expires_in":"60"})",
                        R"({"expires_in":60,"access_token":)" + nested() + '}'}) {
        server.answer_always(reply);
        EXPECT_EQ(token_at(1000), std::nullopt) << reply.left(50).data();
        EXPECT_FALSE(QFile::exists("my_token.txt"));
    }
}

} // namespace
} // namespace velmo::legacy
