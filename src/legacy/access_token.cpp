/*
 * Takes the token from a cached reply while that is valid, and otherwise asks the platform over
 * HTTP. A usable fetched reply is cached whole, with one added member `limit_time`, the epoch
 * second when the token expires, and the next call reads it back through the same `token_in`. Both
 * ways go by the caller's clock. Exceptions serve as the failure path inside and end in
 * `get_token`.
 */
#include "legacy/access_token.h"

#include "core/files.h"
#include "core/ini_settings.h"
#include "net/http.h"
#include "net/json_reply.h"

#include <nlohmann/json.hpp>

namespace velmo::legacy {

namespace {

using Json = nlohmann::ordered_json;

constexpr auto cache_path = "my_token.txt";

// The content type at the end has to match the form encoding that `get_web_token` gives the body.
QByteArrayList headers()
{
    return {
        "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,*/*;q=0.8",
        "Accept-Encoding: gzip, deflate, sdch, br",
        "Accept-Language: zh-CN,zh;q=0.8",
        "Cache-Control: no-cache",
        "Connection: keep-alive",
        "Pragma: no-cache",
        "Upgrade-Insecure-Requests: 1",
        ("User-Agent: Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
         "Chrome/53.0.2785.104 Safari/537.36 Core/1.53.4882.400 QQBrowser/9.7.13059.400"),
        "Content-Type: application/x-www-form-urlencoded",
    };
}

QByteArray form_value(const QString& text)
{
    // Blanks are spared from percent encoding so that they can become plus signs afterwards. A
    // real plus is already `%2B` by then, so the two stay distinct: "a b+c" becomes "a+b%2Bc".
    return text.toUtf8().toPercentEncoding(" ").replace(' ', '+');
}

/// One line of ASCII, with a blank after each comma and colon.
QByteArray cache_text(const Json& json)
{
    // Scalars end the recursion. The last argument escapes everything outside ASCII.
    if (!json.is_structured())
        return QByteArray::fromStdString(json.dump(-1, ' ', true));
    QByteArrayList items;
    // A key goes through the same function as a string value, which gives it quotes and escapes.
    // An array has no keys to write: {"a":[1,2]} becomes {"a": [1, 2]}.
    for (const auto& item : json.items())
        items << (json.is_object() ? cache_text(item.key()) + ": " : "") + cache_text(item.value());
    return json.is_object() ? '{' + items.join(", ") + '}' : '[' + items.join(", ") + ']';
}

std::optional<QString> token_in(const Json& reply)
{
    // Throws when the reply is not a JSON object; callers rely on a `catch` further up.
    const Json token = reply.value("access_token", Json());
    if (token.is_null() || token == Json(""))
        return std::nullopt;
    // A token that is not a string is returned as its JSON text, so the number 123 gives "123".
    return QString::fromStdString(token.is_string() ? token.get<std::string>() : token.dump());
}

/// A cache that cannot be used counts as none.
std::optional<QString> get_local_token(const EpochClock& now)
{
    try {
        const Json cache = parse_reply<Json>(read_bytes(cache_path));
        const Json& limit_time = cache.at("limit_time");
        // The token still counts during the very second of its limit. A limit that is not a number
        // counts as expired.
        return limit_time.is_number() && limit_time >= now() ? token_in(cache) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<QString> get_web_token(const QString& app_key, const QString& app_secret,
                                     const EpochClock& now)
{
    const IniSettings ini = load_ini_settings();
    const HttpReply answer = http_call({
        .address = ini.token_url,
        .path = "/accessToken",
        .headers = headers(),
        .body = "client_id=" + form_value(app_key) + "&client_secret=" + form_value(app_secret)
                + "&grant_type=client_credentials",
        .ca_file = ini.ca_file,
    });

    Json reply = parse_reply<Json>(answer.body);
    const Json expires_in = reply.at("expires_in");
    const auto token = token_in(reply);
    // Leaving before the write keeps an unusable reply out of the cache.
    if (!token || !expires_in.is_number())
        return std::nullopt;

    // A lifetime too long for the sum is kept as a fraction is: in a double.
    const double limit_time = double(now()) + expires_in.get<double>();
    // Below 2^53 a double holds every whole number exactly, so the cast loses nothing. At time
    // 1000, a lifetime of 7200 is stored as the integer 8200, and one of 7200.5 as 8200.5.
    const bool is_whole = expires_in.is_number_integer() && std::abs(limit_time) < 0x1p53;
    reply["limit_time"] = is_whole ? Json(qint64(limit_time)) : Json(limit_time);
    // The text holds the token itself, hence the restriction to the owner.
    write_bytes(cache_path, cache_text(reply), Access::OwnerOnly);
    return token;
}

} // namespace

std::optional<QString> get_token(const QString& /*tax_num*/, const QString& app_key,
                                 const QString& app_secret, const EpochClock& now)
{
    try {
        const auto cached = get_local_token(now);
        return cached ? cached : get_web_token(app_key, app_secret, now);
    } catch (const std::exception&) {
        return std::nullopt; // the failure's text could quote the reply, and so the token
    }
}

} // namespace velmo::legacy
