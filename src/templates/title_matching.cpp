/*
 * Pairs a sheet's column titles with fields by comparing them with lists of keywords. match_titles
 * builds the table for one price type, runs an exact pass over it, and then makes one pass per
 * keyword rank in which a title only has to contain the keyword. All passes fill the same map, and
 * the later ones skip fields that already have a title. The order of the table and of each keyword
 * list therefore decides who gets a contested title.
 */
#include "templates/title_matching.h"

#include "core/text.h"

namespace velmo {

namespace {

struct FieldKeywords
{
    Field field;
    QStringList keywords; ///< the most telling first
};

/// Earlier fields choose first, so that "商品编码" is gone before `spmc` looks for "商品".
std::vector<FieldKeywords> title_keywords(PriceType djlx)
{
    // clang-format off
    std::vector<FieldKeywords> table{
        {Field::djh, {"单据号", "单据", "发票号"}},
        {Field::gfmc, {"购方企业名称", "购方名称", "客户名称", "客户", "购货方", "抬头", "对方单位"}},
        {Field::gfsh, {"购方税号", "识别号", "税号", "身份证"}},
        {Field::gfdzdh, {"购方地址电话", "地址电话", "地址"}},
        {Field::gfyhzh, {"购方银行账号", "账户", "开户行", "银行账号"}},
        {Field::bz, {"备注"}},
        {Field::email, {"邮箱"}},
        {Field::spbmjc, {"商品编码简称"}},
        {Field::spbm, {"商品编码", "税收分类编码"}},
        {Field::spmc, {"商品名称", "商品名", "存货名称", "货物名称", "物料名称", "货物", "品名",
                       "产品", "项目", "商品", "存货"}},
        {Field::ggxh, {"规格型号", "规格", "型号", "产品参数"}},
        {Field::jldw, {"计量单位", "单位", "计量"}},
        {Field::syyhzcbz, {"优惠政策标志", "优惠政策标识"}},
        {Field::lslbz, {"零税率标识", "零税率标志"}},
        {Field::yhzcsm, {"优惠政策说明"}},
        {Field::sl, {"数量"}},
        {Field::hsdj, {"含税单价", "含税价格", "单价"}},
        {Field::slv, {"税率"}},
        {Field::kce, {"扣除额"}},
        {Field::dj, {"单价"}},
        {Field::je, {"不含税金额", "金额不含税", "金额"}},
        {Field::se, {"税额"}},
        {Field::hsje, {"含税金额", "价税合计", "金额含税", "总金额", "销售额", "价税", "金额"}},
        {Field::zk, {"折扣", "折扣额"}},
        {Field::hszk, {"含税折扣"}},
        {Field::zklv, {"折扣率"}},
    };
    // clang-format on
    std::erase_if(table, [djlx](const FieldKeywords& entry) {
        // Dropping one price and one amount also leaves "单价" and "金额" to a single field each. The
        // exact pass needs that, because it does not check whether another field already holds a
        // title.
        return djlx == PriceType::WithTax
                   ? entry.field == Field::dj || entry.field == Field::je
                   : entry.field == Field::hsdj || entry.field == Field::hsje;
    });
    return table;
}

/// Of several exact titles the longest wins, and of equally long ones the first.
void match_exact(FieldTitles& match, const FieldKeywords& entry, const QStringList& titles)
{
    int longest = 0;
    for (const QString& title : titles) {
        // For `je`, "不含税金额" with 5 characters replaces an earlier "金额" with 2. The strict
        // comparison keeps the first of equal length.
        if (entry.keywords.contains(without_blanks(title)) && character_count(title) > longest) {
            longest = character_count(title);
            match[entry.field] = title;
        }
    }
}

void match_contained(FieldTitles& match, Field field, const QString& keyword,
                     const QStringList& titles)
{
    const auto fits = [&](const QString& title) {
        // Titles are compared by their text, so once one of two columns with the same title is
        // matched, the other is ruled out here too.
        return without_blanks(title).contains(keyword)
               && std::ranges::count(match, title, &FieldTitles::value_type::second) == 0;
    };
    if (const auto found = std::find_if(titles.begin(), titles.end(), fits); found != titles.end())
        match[field] = *found;
}

} // namespace

FieldTitles match_titles(const QStringList& titles, PriceType djlx)
{
    const std::vector<FieldKeywords> table = title_keywords(djlx);
    FieldTitles match;
    int ranks = 0;
    for (const FieldKeywords& entry : table) {
        match_exact(match, entry, titles);
        ranks = std::max(ranks, entry.keywords.size());
    }
    // Every field tries its best keyword before any field tries its second best.
    for (int rank = 0; rank < ranks; ++rank) {
        for (const auto& [field, keywords] : table) {
            // The title "客户地址" goes to `gfdzdh`, whose "地址" has rank 2, and not to the earlier
            // `gfmc`, whose "客户" has rank 3.
            if (rank < keywords.size() && !match.contains(field))
                match_contained(match, field, keywords[rank], titles);
        }
    }
    return match;
}

} // namespace velmo
