#include "pipeline/split/quantity_search.h"

#include <algorithm>

namespace velmo::fapiao {

Decimal search_quantity(const QString& digits, const InvoiceRow& rest, const Decimal& c_fpje,
                        const Bounds& bounds)
{
    constexpr int shortest = 2;
    const int longest = std::max(digits.size() - 1, shortest);
    const auto amount_with = [&](const Decimal& sl) { return c_fpje + sl * rest.dj - rest.zk; };

    // The candidates only grow. With a large discount even the last falls short, part after part.
    const Decimal last(digits.left(longest));
    if (amount_with(last) < bounds.fpxx)
        return last;

    for (int length = shortest; length < longest; ++length) {
        const Decimal temp_sl(digits.left(length));
        const Decimal amount = amount_with(temp_sl);
        // A quantity of 0 is passed by: its part would be a line of quantity 0 and amount 0.
        if (!temp_sl.is_zero() && bounds.fpxx <= amount && amount <= bounds.fpsx)
            return temp_sl;
    }
    return last;
}

} // namespace velmo::fapiao
