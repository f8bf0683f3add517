/*
 * Wraps a libcurl easy handle so that a failed option or transfer becomes an Error. The
 * constructor fixes the connection and verification rules first; callers then add their own
 * options, call perform() and pass its result to check().
 */
#include "net/transfer.h"

#include "core/error.h"
#include "core/files.h"

#include <QFile>

namespace velmo {

namespace {

CURL* make_handle()
{
    // Runs once per process, even with several threads; a failure is remembered and makes every
    // later call throw.
    static const CURLcode start_up = curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* handle = start_up == CURLE_OK ? curl_easy_init() : nullptr;
    if (!handle)
        throw Error(curl_easy_strerror(CURLE_FAILED_INIT));
    return handle;
}

} // namespace

Transfer::Transfer(const QString& ca_file)
    : m_handle(make_handle(), curl_easy_cleanup)
{
    set(CURLOPT_ERRORBUFFER, m_explanation.data());
    set(CURLOPT_NOSIGNAL, 1L); // workers call this too
    set(CURLOPT_FORBID_REUSE, 1L);
    set(CURLOPT_FOLLOWLOCATION, 0L);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca_file.isEmpty())
        trust(ca_file);
}

// The UTF-8 buffer dies with the statement, so this suits only options whose string libcurl
// copies.
void Transfer::set_text(CURLoption option, const QString& text)
{
    set(option, text.toUtf8().constData());
}

// libcurl does not copy the list, so m_lists keeps it until the handle is gone.
void Transfer::set_list(CURLoption option, const QByteArrayList& items)
{
    auto& list = m_lists.emplace_back(nullptr, curl_slist_free_all);
    for (const QByteArray& item : items) {
        curl_slist* head = curl_slist_append(list.get(), item.constData());
        if (!head)
            throw std::bad_alloc();
        // Appending to a non-empty list returns the same head; resetting to it again would free
        // the list.
        if (!list)
            list.reset(head);
    }
    set(option, list.get());
}

void Transfer::check(CURLcode result) const
{
    if (result != CURLE_OK)
        throw Error(m_explanation.front() ? m_explanation.data() : curl_easy_strerror(result));
}

void Transfer::trust(const QString& ca_file)
{
    // libcurl takes one bundle, in place of the system's.
    QByteArray bundle = read_bytes(ca_file) + '\n';
    if (const QString system_bundle = get<char*>(CURLINFO_CAINFO); QFile::exists(system_bundle))
        bundle += read_bytes(system_bundle);
    curl_blob blob{bundle.data(), std::size_t(bundle.size()), CURL_BLOB_COPY};
    set(CURLOPT_CAINFO_BLOB, &blob);
}

} // namespace velmo
