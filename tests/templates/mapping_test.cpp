/*
 * Tests the rules of a mapping as plain function calls, without window, workbook or database:
 * which titles are matched to which fields, when a mapping is refused, and when it only earns a
 * warning.
 */
#include "support/line_text.h"
#include "support/testing.h"
#include "templates/import_checks.h"
#include "templates/title_matching.h"

namespace velmo {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Gives each listed field its own standard title; the others stay unmapped.
Mapping titled(std::initializer_list<Field> fields)
{
    Mapping mapping;
    for (const Field field : fields)
        mapping[field].title = field_info(field).title;
    return mapping;
}

TEST(TitleMatching, PrefersExactTitlesAndThenTheBestKeyword)
{
    // Settings, the titles of a sheet, and the expected pairs. The first two cases differ only in
    // price type, which decides whether 金额 means hsje or je. White space is ignored in matching,
    // but the title is returned as written.
    const LineCase cases[] = {
        {"", "单价,含税单价,金额", "hsdj=含税单价,hsje=金额"},
        {"不含税", "单价,含税单价,金额", "dj=单价,je=金额"},
        {"", "购方名称,客户名称", "gfmc=购方名称"},
        {"", "单价,单 价,数\t量", "sl=数\t量,hsdj=单 价"},
        {"", "商品编码(19),商品描述", "spmc=商品描述,spbm=商品编码(19)"},
        {"", "商品编码简称", "spbmjc=商品编码简称"},
        {"", "产品规格型号", "ggxh=产品规格型号"},
        {"", "对方单位名称", "jldw=对方单位名称"},
        {"", "实发数量,订购数量", "sl=实发数量"},
        {"", "序号,, ,数　量", ""},
    };
    for (const auto& [settings, given, expected] : cases) {
        QStringList found;
        for (const auto& [field, title] :
             match_titles(given.split(','), settings_of(settings).djlx))
            found << field_info(field).name + ('=' + title);
        EXPECT_EQ(found.join(','), expected) << given;
    }
}

TEST(MappingChecks, ALineNeedsTwoFiguresOfItsPriceTypeANameAndARate)
{
    // The quantity and the untaxed price make two figures without tax but only one with it. Each
    // gap filled below uncovers the next refusal.
    Mapping mapping = titled({Field::sl, Field::dj});
    const auto refusal = [&](PriceType djlx) {
        return error_of([&] { check_mapping(mapping, djlx); });
    };
    EXPECT_THAT(refusal(PriceType::WithTax), HasText("当前单价类型为：含税，对应的："));
    EXPECT_THAT(refusal(PriceType::WithoutTax), HasText("商品名称是必填项目，"));
    mapping[Field::spmc].fixed = "纸";
    EXPECT_THAT(refusal(PriceType::WithoutTax), HasText("税率是必填项目，"));
    mapping[Field::slv].fixed = "0.13";
    // Fixed values count too: sl and hsje are now two figures with tax.
    mapping[Field::hsje].fixed = "1";
    EXPECT_EQ(refusal(PriceType::WithTax), "(no error)");
}

TEST(MappingChecks, OnlyTitlesRaiseOrSilenceAWarning)
{
    const Mapping mapping = titled({Field::djh, Field::gfyhzh, Field::spbm});
    EXPECT_THAT(mapping_warnings(mapping, {.is_cflj = false}), IsEmpty());

    Settings settings{.is_match_gfxx = true, .is_match_spbm = true};
    EXPECT_THAT(mapping_warnings(mapping, settings),
                ElementsAre(HasText("勾选了拆分累加"), HasText("勾选了匹配购方信息"),
                            HasText("勾选了匹配商品编码")));

    Mapping fixed = titled({Field::gfmc});
    // A fixed spbm raises no warning, and a fixed djh does not silence the one about its missing
    // title.
    fixed[Field::djh].fixed = fixed[Field::spbm].fixed = "1";
    settings.is_cflj = false;
    EXPECT_THAT(mapping_warnings(fixed, settings),
                ElementsAre("对应标题未填写单据号，请勾选拆分累加。"));
}

} // namespace
} // namespace velmo
