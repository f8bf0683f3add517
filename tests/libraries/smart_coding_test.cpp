#include "libraries/smart_coding.h"
#include "library_support.h"
#include "support/servers.h"

namespace velmo {
namespace {

constexpr auto good_reply = R"({"code": "0000", "smart_spbm_amount": 25,
                                "data": [["纸", ["106", "107"]], ["笔\"", []]]})";

class SmartCoding : public testing::Test
{
protected:
    std::optional<SmartCodes> search()
    {
        return my_smart_spbm(ini, " tester　", "secret ", {"纸", "笔\""});
    }

    /// The quota, or the refusal.
    QString quota()
    {
        try {
            return request_quota(ini, "tester", "secret");
        } catch (const Refusal& refusal) {
            return refusal.text();
        }
    }

    Certificate certificate;
    HttpServer server{certificate};
    IniSettings ini{.ca_file = certificate.ca_file(), .smart_coding_url = server.address() + '/'};
};

TEST_F(SmartCoding, SendsTheNamesAndTakesTheBestCodeOfEach)
{
    server.answer_always(good_reply, 500);
    const auto codes = search();
    ASSERT_TRUE(codes);
    EXPECT_EQ(codes->quota, "25");
    EXPECT_THAT(codes->proposals, ElementsAre(CodeProposal{"106", "纸"}, CodeProposal{"", "笔\""}));

    const HttpServer::Request request = server.requests().at(0);
    EXPECT_EQ(request.method + request.path, "POST/api2/smart_spbm_search/");
    EXPECT_EQ(request.body, R"(["纸","笔\""])");
    EXPECT_EQ(request.headers["authorization"], "Basic dGVzdGVyOnNlY3JldA==");
    EXPECT_EQ(request.headers["origin"], server.address());
    EXPECT_EQ(request.headers["content-type"], "application/json");
    EXPECT_THAT(request.headers["user-agent"], HasText("Mozilla/5.0"));
}

TEST_F(SmartCoding, AnyFlawInTheReplyFailsTheWholeSearch)
{
    const std::string nested = // deeper than any reply, even in a member that nobody reads
        R"("x": )" + std::string(100'000, '[') + std::string(100'000, ']') + R"(, "code")";
    const std::pair<const char*, const char*> flaws[] = {
        {"{", "Unauthorized Access"},
        {R"("code")", R"("x")"},
        {R"("0000")", "0"},
        {"smart_spbm_amount", "x"},
        {R"("data")", R"("data": null, "x")"},
        {"[]]", "[], []]"},
        {"[]]", "null]"},
        {R"("code")", nested.c_str()},
    };
    for (const auto& [part, replacement] : flaws) {
        server.answer_always(QByteArray(good_reply).replace(part, replacement));
        EXPECT_FALSE(search()) << part << " as " << replacement;
    }
}

TEST_F(SmartCoding, TheAccountGoesOnlyToTheTrustedService)
{
    HttpServer plain;
    plain.answer_always(good_reply);
    server.answer({{.status = 307, .headers = {{"Location", plain.address()}}}, {good_reply}});
    EXPECT_FALSE(search());

    ini.ca_file.clear();
    for (const QString& address : {server.address(), plain.address(), QString()}) {
        ini.smart_coding_url = address;
        EXPECT_FALSE(search()) << address;
    }
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(plain.requests().empty());
}

TEST_F(SmartCoding, EachQuotaReplyHasItsOutcome)
{
    const QString failure = "获取失败。原因：1.网络连接错误，2.接口返回数据错误。";
    const std::pair<QByteArray, QString> cases[] = {
        {R"({"code": "0000", "data": {"smart_spbm_amount": 25}})", "25"},
        {R"({"code": "0000", "data": {"smart_spbm_amount": "不限"}})", "不限"},
        {" Unauthorized Access\n", "账号或密码错误。"},
        {"{}", "接口返回数据错误。"},
        {R"({"code": 0, "msg": "欠费"})", "接口获取数据失败。欠费"},
        {R"({"code": 1, "msg": ")" + QByteArray("费").repeated(501) + "\"}",
         "接口获取数据失败。" + QString("费").repeated(500) + "…"},
        {R"({"code": "0000", "data": {"smart_spbm_amount": ")" + QByteArray(501, '9') + "\"}}",
         QString(500, '9') + "…"},
        {R"({"code": "1", "msg": 5})", failure},
        {R"({"code": "0000", "smart_spbm_amount": 25})", failure},
        {"[]", failure},
    };
    for (const auto& [reply, outcome] : cases) {
        server.answer_always(reply);
        EXPECT_EQ(quota(), outcome) << reply.data();
    }
    const HttpServer::Request request = server.requests().at(0);
    EXPECT_EQ(request.method + request.path, "GET/api2/smart_spbm_amount/");
    server.stop();
    EXPECT_EQ(quota(), failure);
}

TEST(SmartCodingAccount, HasSixToThirtyCharactersInBothParts)
{
    const auto check = [](const QString& username, const QString& password) {
        return error_of([&] { check_credentials(username, password); });
    };
    EXPECT_EQ(check("123456", QString("𠮷").repeated(30)), "(no error)");
    EXPECT_EQ(check("1", "　"), "获取失败。原因：账号或密码为空。");
    EXPECT_EQ(check(" 12345 ", "123456"), "获取失败。原因：账号密码长度要求6-30位。");
    EXPECT_EQ(check("123456", QString(31, 'x')), "获取失败。原因：账号密码长度要求6-30位。");
}

} // namespace
} // namespace velmo
