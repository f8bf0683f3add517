#include "einvoice/pdf_client.h"

#include "core/text.h"
#include "net/http.h"
#include "net/json_reply.h"

#include <nlohmann/json.hpp>

#include <span>

namespace velmo {

namespace {

using Json = nlohmann::ordered_json;

constexpr int http_ok = 200;
constexpr auto success_code = "000";
constexpr auto interrupted = "【操作中断】从接口获取发票pdf错误。";

Json json_value(const XmlValue& value)
{
    return value ? Json(value->toStdString()) : Json();
}

Json json_array(std::span<const XmlValue> values)
{
    Json array = Json::array();
    for (const XmlValue& value : values)
        array.push_back(json_value(value));
    return array;
}

QByteArray request_body(const PdfService& service, const IssuedInvoice& issued,
                        const InvoiceRequest& request, const XmlValue& xml_hash)
{
    const std::vector<XmlValue> res_data{
        issued.fpqqlsh,        issued.invoice_code, issued.invoice_number, issued.open_date,
        issued.machine_number, issued.cipher_text,  issued.check_code,     issued.comment};
    Json rows = Json::array();
    for (const RequestGoodsRow& row : request.invoice_goods_row_list)
        rows.push_back(json_array(row.values));

    const Json body{
        {"username", json_value(service.invoice_username)},
        {"password_hash", json_value(service.invoice_password_hash)},
        {"res_data", json_array(res_data)},
        {"invoice_head_list", json_array(request.invoice_head_list.values)},
        {"invoice_goods_row_list", rows},
        {"xml_hash", json_value(xml_hash)},
    };
    return QByteArray::fromStdString(body.dump());
}

QByteArray decode_pdf(const Json& data)
{
    const QString text = data.is_string() ? QString::fromStdString(data) : QString();
    const QByteArray base64 = without(text, is_white_space).toUtf8();
    const auto pdf =
        QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!pdf || pdf.decoded.isEmpty() || base64.size() % 4 != 0) // Qt overlooks a cut-off end
        throw Error("接口返回的data中没有有效的pdf内容。");
    return pdf.decoded;
}

QByteArray pdf_of(const HttpReply& reply)
{
    const auto refusal = [&] {
        return PdfRefusal(interrupted + abridged(QString::fromUtf8(reply.body)));
    };
    if (reply.status != http_ok)
        throw refusal();
    Json answer = parse_reply<Json>(reply.body);
    if (!answer.is_object())
        throw PdfRefusal("返回数据格式错误。json");
    if (answer.value("code", Json()) != success_code)
        throw refusal();
    return decode_pdf(answer["data"]);
}

} // namespace

QByteArray fetch_pdf(const PdfService& service, const IssuedInvoice& issued,
                     const InvoiceRequest& request, const XmlValue& xml_hash)
{
    return pdf_of(http_call({
        .address = service.address,
        .path = "/api/invoice_pdf/",
        .headers = {"User-Agent: Mozilla/99.0 (20210803) Opera/UCWEB",
                    "Content-Type: application/json"},
        .body = request_body(service, issued, request, xml_hash),
        .ca_file = service.ca_file,
    }));
}

} // namespace velmo
