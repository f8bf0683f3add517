#include "net/json_reply.h"

#include "core/error.h"

#include <algorithm>

namespace velmo {

void check_reply_depth(const QByteArray& body)
{
    // Outside a text every bracket opens or closes a level. A text that does not parse may count
    // wrongly here, but the parser refuses it anyway. The parser's input ends at a NUL, which
    // inside a text it refuses.
    int depth = 0;
    bool is_in_text = false;
    const char* const end = std::find(body.cbegin(), body.cend(), '\0');
    for (const char* at = body.cbegin(); at < end; ++at) {
        const char c = *at;
        if (is_in_text) {
            if (c == '\\')
                ++at; // an escaped quote ends no text
            else if (c == '"')
                is_in_text = false;
        } else if (c == '"') {
            is_in_text = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest_reply)
                throw Error(QString("接口返回的数据嵌套超过%1层。").arg(deepest_reply));
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

} // namespace velmo
