/*
 * Judges a mapping by its rules and the settings alone. check_mapping throws at the first gap it
 * finds, whereas mapping_warnings gathers its texts and leaves the decision to the caller.
 */
#include "templates/import_checks.h"

#include "core/error.h"

#include <algorithm>

namespace velmo {

void check_mapping(const Mapping& mapping, PriceType djlx)
{
    const bool is_with_tax = djlx == PriceType::WithTax;
    // Two of price, quantity and amount give the third: quantity 2 and amount 10 make a price of
    // 5. Figures of the other price type do not count, so with tax-inclusive prices, `dj`, `je`
    // and `sl` make just one source and are refused.
    const std::array figures = is_with_tax ? std::array{Field::hsdj, Field::sl, Field::hsje}
                                           : std::array{Field::dj, Field::sl, Field::je};
    const auto has_source = [&](Field field) { return mapping[field].has_source(); };
    if (std::ranges::count_if(figures, has_source) < 2) {
        throw Refusal(QString("当前单价类型为：%1，对应的：单价，数量，金额标题列，必须三选二，"
                              "否则无法正常计算。")
                          .arg(is_with_tax ? "含税" : "不含税"));
    }
    for (const Field field : {Field::spmc, Field::slv}) {
        if (!has_source(field)) {
            throw Refusal(QString("%1是必填项目，列标题和固定值不能同时为空。\n"
                                  "解决办法：设置对应的列标题或固定值。")
                              .arg(field_info(field).title));
        }
    }
}

QStringList mapping_warnings(const Mapping& mapping, const Settings& settings)
{
    // Looks at titles alone; a fixed value in these fields raises no warning.
    const auto has_title = [&](Field field) { return !mapping[field].title.isEmpty(); };
    QStringList warnings;
    if (settings.is_cflj && has_title(Field::djh))
        warnings << "勾选了拆分累加，这里不需要填写单据号内容。";
    if (!settings.is_cflj && !has_title(Field::djh))
        warnings << "对应标题未填写单据号，请勾选拆分累加。";
    if (settings.is_match_gfxx
        && (has_title(Field::gfsh) || has_title(Field::gfdzdh) || has_title(Field::gfyhzh)))
        warnings << "勾选了匹配购方信息，这里不需要填写购方信息内容。";
    if (settings.is_match_spbm && has_title(Field::spbm))
        warnings << "勾选了匹配商品编码，这里不需要填写商品编码内容。";
    return warnings;
}

} // namespace velmo
