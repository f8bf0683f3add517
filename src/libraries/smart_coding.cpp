#include "libraries/smart_coding.h"

#include "core/error.h"
#include "core/text.h"
#include "net/http.h"
#include "net/json_reply.h"

#include <QLoggingCategory>
#include <QUrl>

#include <nlohmann/json.hpp>

namespace velmo {

namespace {

Q_LOGGING_CATEGORY(log, "velmo.smart_coding", QtWarningMsg)

using Json = nlohmann::json;

void log_failure(const std::exception& failure)
{
    qCInfo(log).noquote() << describe(failure);
}

constexpr auto search_path = "/api2/smart_spbm_search/";
constexpr auto quota_path = "/api2/smart_spbm_amount/";
constexpr auto user_agent = "User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) Velmo";
constexpr auto rejected_account_reply = "Unauthorized Access";
constexpr auto success_code = "0000";

constexpr int min_credential_length = 6;
constexpr int max_credential_length = 30;

QByteArray origin_of(const QString& address)
{
    const QUrl url(address.contains("://") ? address : "https://" + address);
    if (url.scheme() != "https") // the password travels in a header
        throw Error("智能编码的服务地址必须是https。");
    return url.toEncoded(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery
                         | QUrl::RemoveFragment);
}

HttpRequest new_request(const IniSettings& ini, const QString& path, const QString& username,
                        const QString& password)
{
    check_credentials(username, password);
    return {.address = ini.smart_coding_url,
            .path = path,
            .headers = {"Origin: " + origin_of(ini.smart_coding_url.trimmed()), user_agent},
            .authentication = BasicAuthentication{strip(username), strip(password)},
            .ca_file = ini.ca_file};
}

QString text_of(const Json& text)
{
    return QString::fromStdString(text.get<std::string>());
}

QString text_or_number(const Json& value)
{
    return value.is_number() ? QString::fromStdString(value.dump()) : text_of(value);
}

/// The quota as the window shows it, in a label and a box.
QString quota_of(const Json& value)
{
    return abridged(text_or_number(value));
}

/// The reply, if it tells of success. The HTTP status says nothing about that.
Json accepted_reply(const QByteArray& body)
{
    Json reply = parse_reply<Json>(body);
    if (!reply.is_object())
        throw Error("the reply is no object");
    if (!reply.contains("code"))
        throw Refusal("接口返回数据错误。");
    if (reply.at("code") != success_code)
        throw Refusal("接口获取数据失败。" + abridged(text_of(reply.at("msg"))));
    return reply;
}

/// An answer is [name, [best code, next best, …]].
CodeProposal best_proposal(const Json& answer)
{
    const auto& items = answer.get_ref<const Json::array_t&>();
    if (items.size() != 2)
        throw Error("an answer is no pair");
    const auto& codes = items.back().get_ref<const Json::array_t&>();
    return {.spbm = codes.empty() ? QString() : text_or_number(codes.front()),
            .spmc = text_of(items.front())};
}

SmartCodes search(HttpRequest request, const QStringList& names)
{
    Json body = Json::array();
    for (const QString& name : names)
        body.push_back(name.toStdString());
    request.headers << "Content-Type: application/json";
    request.body = QByteArray::fromStdString(body.dump());

    const Json reply = accepted_reply(http_call(request).body);
    SmartCodes codes{.quota = quota_of(reply.at("smart_spbm_amount"))};
    for (const Json& answer : reply.at("data").get_ref<const Json::array_t&>())
        codes.proposals.push_back(best_proposal(answer));
    return codes;
}

} // namespace

void check_credentials(const QString& username, const QString& password)
{
    const auto [shorter, longer] =
        std::minmax({character_count(strip(username)), character_count(strip(password))});
    if (shorter == 0)
        throw Refusal("获取失败。原因：账号或密码为空。");
    if (shorter < min_credential_length || longer > max_credential_length)
        throw Refusal("获取失败。原因：账号密码长度要求6-30位。");
}

std::optional<SmartCodes> my_smart_spbm(const IniSettings& ini, const QString& username,
                                        const QString& password, const QStringList& spmc_list)
{
    if (spmc_list.isEmpty())
        return std::nullopt;
    try {
        return search(new_request(ini, search_path, username, password), spmc_list);
    } catch (const std::exception& failure) {
        log_failure(failure);
        return std::nullopt;
    }
}

SmartCoder make_smart_coder(const IniSettings& ini, const Settings& settings)
{
    return [ini, username = settings.smart_spbm_username, password = settings.smart_spbm_password](
               const QStringList& names) { return my_smart_spbm(ini, username, password, names); };
}

QString request_quota(const IniSettings& ini, const QString& username, const QString& password)
{
    try {
        const QByteArray body = http_call(new_request(ini, quota_path, username, password)).body;
        if (strip(QString::fromUtf8(body)) == rejected_account_reply)
            throw Refusal("账号或密码错误。");
        return quota_of(accepted_reply(body).at("data").at("smart_spbm_amount"));
    } catch (const Refusal&) {
        throw;
    } catch (const std::exception& failure) {
        log_failure(failure);
        throw Refusal("获取失败。原因：1.网络连接错误，2.接口返回数据错误。");
    }
}

} // namespace velmo
