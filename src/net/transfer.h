#pragma once

#include <QByteArrayList>
#include <QString>

#include <curl/curl.h>

#include <array>
#include <memory>
#include <vector>

namespace velmo {

/// One libcurl transfer over a connection of its own; private to this folder. Certificate and host
/// name are always verified, and no redirect is followed.
class Transfer
{
public:
    /// `ca_file`, unless empty, holds certificates to trust besides the system's.
    explicit Transfer(const QString& ca_file);
    Q_DISABLE_COPY_MOVE(Transfer)

    template <typename Argument>
    void set(CURLoption option, Argument argument)
    {
        check(curl_easy_setopt(m_handle.get(), option, argument));
    }
    void set_text(CURLoption option, const QString& text);
    void set_list(CURLoption option, const QByteArrayList& items);

    template <typename Result>
    Result get(CURLINFO info) const
    {
        Result result{};
        check(curl_easy_getinfo(m_handle.get(), info, &result));
        return result;
    }

    CURLcode perform() { return curl_easy_perform(m_handle.get()); }

    /// Throws an Error with libcurl's explanation unless `result` is success.
    void check(CURLcode result) const;

private:
    void trust(const QString& ca_file);

    // The handle refers to these two, so it is destroyed first.
    std::array<char, CURL_ERROR_SIZE> m_explanation{};
    std::vector<std::unique_ptr<curl_slist, void (*)(curl_slist*)>> m_lists;
    std::unique_ptr<CURL, void (*)(CURL*)> m_handle;
};

} // namespace velmo
