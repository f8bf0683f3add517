/*
 * Performs one blocking HTTP exchange: http_call turns the request into options of a fresh
 * Transfer, runs it and returns status and body. Meanwhile libcurl hands each piece of the reply
 * to Body::collect, which appends it and enforces the size limit. An error status such as 404 is
 * returned, not thrown.
 */
#include "net/http.h"

#include "core/error.h"
#include "net/transfer.h"

namespace velmo {

namespace {

// Trailing slashes go, so "host/" and "/api/x" give "host/api/x"; an address of slashes alone
// counts as unset.
QString url_of(const HttpRequest& request)
{
    QString address = request.address.trimmed();
    while (address.endsWith('/'))
        address.chop(1);
    if (address.isEmpty())
        throw Error("无法连接：velmo.ini 中未设置服务地址。");
    return address + request.path;
}

/// Far above any real reply, such as an invoice's PDF, and far below what would hurt the program.
constexpr qsizetype largest_body = qsizetype{32} * 1024 * 1024;

/// The body as it grows; libcurl inflates it without any limit of its own.
struct Body
{
    QByteArray bytes;
    bool is_too_large = false;

    static std::size_t collect(char* data, std::size_t, std::size_t size, void* self) noexcept
    {
        Body& body = *static_cast<Body*>(self);
        // Subtracting avoids an overflowing sum; a body of exactly the limit still passes.
        if (qsizetype(size) > largest_body - body.bytes.size()) {
            body.is_too_large = true;
            return 0; // fails the transfer
        }
        try {
            body.bytes.append(data, int(size));
            return size;
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }
};

} // namespace

HttpReply http_call(const HttpRequest& request)
{
    Transfer transfer(request.ca_file);
    transfer.set_text(CURLOPT_URL, url_of(request));
    transfer.set(CURLOPT_PROTOCOLS_STR, "http,https");
    transfer.set(CURLOPT_DEFAULT_PROTOCOL, "https");
    transfer.set(CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    transfer.set(CURLOPT_TIMEOUT_MS, long(request.timeout.count()));
    transfer.set(CURLOPT_ACCEPT_ENCODING, ""); // all that libcurl can undo
    // The empty "Expect:" keeps libcurl from announcing a large body and waiting for a 100 reply.
    transfer.set_list(CURLOPT_HTTPHEADER, request.headers + QByteArrayList{"Expect:"});

    if (request.body) {
        // With an explicit size a NUL does not end the body. libcurl keeps only the pointer, so
        // the request must outlive perform().
        transfer.set(CURLOPT_POSTFIELDSIZE, long(request.body->size()));
        transfer.set(CURLOPT_POSTFIELDS, request.body->constData());
    }
    if (request.authentication) {
        transfer.set(CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        transfer.set_text(CURLOPT_USERNAME, request.authentication->username);
        transfer.set_text(CURLOPT_PASSWORD, request.authentication->password);
    }

    Body body;
    transfer.set(CURLOPT_WRITEFUNCTION, Body::collect);
    transfer.set(CURLOPT_WRITEDATA, &body);
    const CURLcode result = transfer.perform();
    // Comes before check(), which would report only a general write error.
    if (body.is_too_large)
        throw Error(QString("接口返回的数据超过%1 MB，已停止接收。").arg(largest_body >> 20));
    transfer.check(result);
    return {.status = int(transfer.get<long>(CURLINFO_RESPONSE_CODE)),
            .body = std::move(body.bytes)};
}

} // namespace velmo
