#include "net/json_reply.h"

#include "core/error.h"

#include <nlohmann/json.hpp>

namespace velmo {

namespace {

/// The builder that Json::parse() itself uses, counting the levels as they open.
template <typename Json>
class ShallowBuilder : public nlohmann::detail::json_sax_dom_parser<Json>
{
    using Builder = nlohmann::detail::json_sax_dom_parser<Json>;

public:
    using Builder::Builder;

    bool start_object(std::size_t size)
    {
        enter();
        return Builder::start_object(size);
    }

    bool end_object()
    {
        --m_depth;
        return Builder::end_object();
    }

    bool start_array(std::size_t size)
    {
        enter();
        return Builder::start_array(size);
    }

    bool end_array()
    {
        --m_depth;
        return Builder::end_array();
    }

private:
    void enter()
    {
        if (++m_depth > deepest_reply)
            throw Error(QString("接口返回的数据嵌套超过%1层。").arg(deepest_reply));
    }

    int m_depth = 0;
};

} // namespace

template <typename Json>
Json parse_reply(const QByteArray& body)
{
    Json reply;
    ShallowBuilder<Json> builder(reply);
    Json::sax_parse(body.begin(), body.end(), &builder);
    return reply;
}

template nlohmann::json parse_reply(const QByteArray& body);
template nlohmann::ordered_json parse_reply(const QByteArray& body);

} // namespace velmo
