#include "net/http.h"
#include "support/servers.h"
#include "support/testing.h"

namespace velmo {
namespace {

using namespace std::chrono_literals;
using testing::IsEmpty;

struct Https : testing::Test
{
    Certificate certificate;
    HttpServer server{certificate};
    HttpRequest request{
        .address = server.address(), .path = "/api/", .ca_file = certificate.ca_file()};
};

TEST_F(Https, PostCarriesHeadersBodyAndAccount)
{
    server.answer({{.body = "答复", .status = 500, .headers = {{"Content-Encoding", "gzip"}}}});
    request.address += '/';
    request.headers = {"User-Agent: Velmo/1", "Content-Type: application/json"};
    request.body = QByteArray("[\0]", 3) + QByteArray(2'000'000, 'x');
    request.authentication = {"Aladdin", "open sesame"};

    const HttpReply reply = http_call(request);

    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.body, "答复");
    const auto received = server.requests().at(0);
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.path, "/api/");
    EXPECT_TRUE(received.body == request.body);
    EXPECT_EQ(received.headers["user-agent"], "Velmo/1");
    EXPECT_EQ(received.headers["content-type"], "application/json");
    EXPECT_EQ(received.headers["authorization"], "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="); // RFC 7617
}

TEST_F(Https, RedirectIsNotFollowed)
{
    server.answer({{.status = 307, .headers = {{"Location", "/elsewhere"}}}});

    EXPECT_EQ(http_call(request).status, 307);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_FALSE(server.requests()[0].headers.contains("authorization"));
}

TEST_F(Https, NothingIsSentToAnUnverifiedServer)
{
    request.ca_file.clear();
    EXPECT_THAT(error_of([&] { http_call(request); }), HasText("certificate"));
    EXPECT_THAT(server.requests(), IsEmpty());

    const Certificate other_name("DNS:other.example");
    const HttpServer impostor(other_name);
    request = {.address = impostor.address(), .ca_file = other_name.ca_file()};
    EXPECT_THAT(error_of([&] { http_call(request); }), HasText("host name"));
    EXPECT_THAT(impostor.requests(), IsEmpty());
}

TEST_F(Https, MissingReplyIsAnError)
{
    server.answer({{.manner = HttpServer::Manner::HangUp},
                   {.body = "half", .headers = {{"Content-Length", "8"}}},
                   {.manner = HttpServer::Manner::StaySilent}});
    EXPECT_THROW(http_call(request), Error);
    EXPECT_THROW(http_call(request), Error);
    request.timeout = 500ms;
    EXPECT_THAT(error_of([&] { http_call(request); }).toLower(), HasText("time"));
    server.stop();
    EXPECT_THROW(http_call(request), Error);
    EXPECT_THAT(error_of([] { http_call({.path = "/api/"}); }), HasText("未设置服务地址"));
}

TEST(Http, IsUsedOnlyWhereTheAddressSaysSo)
{
    HttpServer server;
    server.answer_always("plain");

    EXPECT_THROW(http_call({.address = server.address().remove("http://"), .timeout = 2s}), Error);
    EXPECT_THROW(http_call({.address = "file:///etc/passwd"}), Error);
    EXPECT_THAT(server.requests(), IsEmpty());
    EXPECT_EQ(http_call({.address = server.address()}).body, "plain");
}

} // namespace
} // namespace velmo
