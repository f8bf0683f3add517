/*
 * Checks the main tab of the window against literal tables: its tool tips and what's-this texts,
 * the grid cell of its items, and the spacers, stretches and size policies that divide the room.
 * The fixture starts the window before a test body runs, and the bodies then find widgets and
 * grids by object name, so a rename in the form has to be followed here. The tables bind in both
 * directions: a listed item that is missing fails, and so does a widget with an unlisted text or a
 * grid that holds more than its table.
 */
#include "support/rich_text.h"
#include "support/window_fixture.h"

#include <QGridLayout>
#include <QSpacerItem>

#include <array>
#include <map>

namespace velmo {
namespace {

using Cell = std::array<int, 4>; // row, column, row span, column span

// Adds grid lookups to the shared window fixture. A test goes from a grid's name to its layout,
// from there to an item's index, and from the index to a Cell that can be compared in one step.
class MainTabForm : public WindowTest
{
protected:
    // GoogleTest runs this before the body of each test here. The helpers below reach into
    // window(), so the start has to come first.
    void SetUp() override { start(); }

    // The search goes through the whole object tree, so a grid inside a nested group box is found
    // from the window itself. The name must be that of an existing QGridLayout, because the
    // pointer is dereferenced at once.
    QGridLayout& grid(const QString& name) { return *window().findChild<QGridLayout*>(name); }

    static Cell cell_of(QGridLayout& grid, int index)
    {
        // Starts as zeros, because getItemPosition() leaves its outputs alone for an index outside
        // the grid. A widget that sits in another layout has index -1 and so reads as {0, 0, 0,
        // 0}, which matches no expected cell: their spans are at least 1.
        Cell cell{};
        // The outputs come in the order of the alias above. An expected {1, 1, 2, 1} therefore
        // means row 1, column 1, two rows high and one column wide.
        grid.getItemPosition(index, &cell[0], &cell[1], &cell[2], &cell[3]);
        return cell;
    }

    /// The one spacer of `grid`; the page has no other.
    static QSpacerItem& spacer_of(QGridLayout& grid, int* index)
    {
        // Doubles as the result and as the mark that a spacer was already met, which the
        // expectation in the loop tests.
        QSpacerItem* found = nullptr;
        // Runs to the end and does not stop at the first hit; otherwise a second spacer would go
        // unnoticed.
        for (int i = 0; i < grid.count(); ++i) {
            // spacerItem() is null for an item that holds a widget or a nested layout, so those
            // are passed over.
            if (QSpacerItem* spacer = grid.itemAt(i)->spacerItem()) {
                // A non-fatal check: a second spacer fails the test, yet the scan goes on, and the
                // last one found is what the caller gets along with its index.
                EXPECT_EQ(found, nullptr) << grid.objectName().toStdString();
                found = spacer;
                *index = i;
            }
        }
        // The result is a reference and cannot stand for "none". The exception ends the test, and
        // *index keeps the value that the caller gave it.
        if (!found)
            throw Error("no spacer in " + grid.objectName());
        return *found;
    }
};

// Every tool tip and what's-this text of the page, paragraph by paragraph; "\n" is a line break.
TEST_F(MainTabForm, RichTextsKeepEveryParagraph)
{
    // Keyed by object name, with one list entry for each paragraph. Literals that follow each
    // other without a comma are one paragraph: in generate_xml_pushButton, the piece ending in
    // "xm" and the next one starting with "l" join to "xml". A stray comma there would make two
    // paragraphs and fail the comparison.
    const std::map<QString, QStringList> tool_tips{
        {"fp_low_per_doubleSpinBox",
         {"【功能说明】", "拆分累加的发票下限，默认为95%，一般无需修改。", "\n"}},
        {"fp_up_per_doubleSpinBox",
         {"【功能说明】", "拆分累加的发票上限，默认为100%，一般无需修改。", "\n"}},
        {"is_cflj_checkBox",
         {"【功能说明】",
          "可以根据“单票最大金额”，“拆分模式”，“发票下限”，“发票上限”这些选项，对待开票的清单内容，"
          "自动分为多个发票。",
          "单票最大金额，是单个发票能开的最大不含税金额，默认值10万。", "发票下限，默认95%。",
          "发票上限，默认100%。", "【举例】",
          "单票最大金额为10万，本次要开票的内容有25万，勾选此功能后，可以自动拆分为3张发票。",
          "【操作参考】", "使用简易模板，建议勾选此功能。",
          "使用完整模板、自定义模板，如果在模板中填写了“单据号”，意思是手动分配每个发票，则此处不勾"
          "选。如果没有填写“单据号”，此处建议勾选。\n",
          "\n"}},
        {"chaifen_leijia_mode_comboBox",
         {"【功能说明】", "数量取整（默认值）：保持数量为整数。",
          "数量模式：按最发票上限进行拆分，数量可能含小数。"}},
        {"read_simple_data_pushButton",
         {"【功能说明】", "导入文件的位置：在清单软件的文件夹中，清单模板-简易.xls。",
          "填写此模板：", "商品名称，数量，税率，金额必填。建议单价留空。",
          "如果原始的单价、金额是含税的，则在“单价类型”设置为“含税”。",
          "如果原始的单价、金额是不含税，则在“单价类型”设置为“不含税”。",
          "模板填写完成后，必须保存关闭。不保存可能导致数据导入出错。",
          "点击此“导入简易模板”按钮，可以将模板中的数据，导入到软件中。",
          "可以对数据进行检查和预览。", "点击“生成xml”，即可生成xml文件，文件的位置：",
          "“导入文件”文件夹", "\n"}},
        {"read_data_pushButton",
         {"【功能说明】", "导入文件的位置：在清单软件的文件夹中，清单模板-完整.xls。",
          "填写此模板：",
          "单价类型为“含税”，则购方名称，商品名称，数量，税率，价税合计必填，建议含税单价留空。",
          "单价类型为“不含税”，则购方名称，商品名称，数量，税率，金额必填，建议单价留空。",
          "注意：价税合计或金额保留2位小数。",
          "模板填写完成后，必须保存关闭。不保存可能导致数据导入出错。",
          "点击此“导入完整模板”按钮，可以将模板中的数据，导入到软件中。",
          "可以对数据进行检查和预览。",
          "点击“生成xml”，即可生成xml文件，文件的位置：“导入文件”的文件夹。", "\n"}},
        {"read_zdy_data_pushButton",
         {"【功能说明】", "导入文件的位置：可手动选择要导入的模板表格位置。",
          "1.手动选择excel文件，设置表页和标题行号。",
          "2."
          "设置下方的标题对应，可以点击“自动配置”按钮进行自动匹配，或手动粘贴标题名称，到对应的位置"
          "。",
          "推荐配置：",
          "单价类型为“含税”，则购方名称，商品名称，数量，税率，价税合计必填，建议含税单价留空。",
          "单价类型为“不含税”，则购方名称，商品名称，数量，税率，金额必填，建议单价留空。",
          "注意：价税合计或金额保留2位小数。",
          "3.点击“开始导入”，可以将模板中的数据，导入到软件中。", "可以对数据进行检查和预览。",
          "点击“生成xml”，即可生成xml文件，文件的位置：“导入文件”的文件夹。", "\n"}},
        {"generate_xml_pushButton",
         {"【功能说明】",
          "导入模板后，点击“生成xml”，即可生成xml文件，文件的位置：“导入文件”文件夹。",
          "【后续操作】", "A.手工导入",
          "开票界面，导入——手工导入，选择清单软件文件夹的“单张发票导入”，或“单张电子发票导入”中的xm"
          "l文件，再选择单据，即可预览。",
          "手工导入后，可以预览、修改数据。", "B.批量导入",
          "开票界面，导入——批量导入设置，设置3个文件夹：",
          "导入目录：“单张发票导入”（纸质票），或“单张电子发票导入”（电子票）",
          "备份目录：备份文件", "回写目录/结果目录：回写文件", "轮询时间：10s（推荐）",
          "保存。之后，航信可点击“开始”进行批量开票，百望或Ukey，导入——批量自动导入——开始，即可批量"
          "开票。",
          "【注意】",
          "批量开票是直接开票，如果数据错误，需要作废或红冲，建议提前检查数据是否完整正确。",
          "检查方法：", "1.在清单软件界面上可以检查，下方状态栏有发票数量，金额合计，数据合计。",
          "2.先手工导入几张，不要开票，可以在开票界面预览。"}},
        {"is_match_spbm_checkBox",
         {"【功能说明】", "勾选后，可根据模板中的商品名称，和“商品编码”库，匹配对应的商品编码。",
          "【举例】",
          "在模板中，商品名称是\"小麦\"，在\"商品编码\"库中，有一行，\"小麦\",\"101010101\"。",
          "此处勾选后，则导入模板时，可自动匹配\"小麦\"的商品编码\"101010101\"。", "【操作参考】",
          "使用简易模板，必须勾选此选项。",
          "使用完整模板，如果填写了商品编码，则此处不勾选；如果模板中未填，则此处必须勾选。",
          "使用自定义模板，如果填写了商品编码，且做了标题的对应，或者设置了固定值，则此处不勾选；否"
          "则必须勾选。",
          "\n【注意事项】",
          "如果勾选，则需要提前维护“商品编码”界面中的数据，导入商品编码数据，或手动设置商品名称和对"
          "应的税收分类编码。"}},
        {"kprj_comboBox",
         {"航信：航天信息，金税盘，白色盘。", "百望：百望九赋，税控盘，黑色平。",
          "Ukey：选择百望即可。"}},
        {"kplx_comboBox", {"专普：纸质发票。", "收购：收购发票。", "电子：电子发票。"}},
        {"djlx_comboBox",
         {"含税：原始数据是含税单价，含税金额。", "不含税：原始数据是不含税单价，不含税金额。"}},
        {"djsf_comboBox",
         {"数量金额：按照金额/数量，计算单价。【默认，稳定】",
          "含税倒算：按含税单价/(1+税率)，计算单价。【含税单价显示更好，但可能导致无法导入。】"}},
        {"fpbb_comboBox",
         {"单张发票的最大金额，是单个发票在最大不含税金额，单位是“万元”。",
          "默认是10万，举例：如果含税金额可以开11.3万，则选10。"}},
        {"kpr_comboBox",
         {"电子票，此处必填。", "纸质票，开票人默认是登录开票软件的人名。",
          "可直接打字，进行填写。",
          "如果有多个人名，填完后按回车进行保存，然后即可使用下拉选择。"}},
        {"skr_comboBox",
         {"可直接打字，进行填写。",
          "如果有多个人名，填完后按回车进行保存，然后即可使用下拉选择。"}},
        {"fhr_comboBox",
         {"可直接打字，进行填写。",
          "如果有多个人名，填完后按回车进行保存，然后即可使用下拉选择。"}},
        {"xfmc_label_0",
         {"【功能说明】", "导入模板时，将默认使用此销方信息。主要用于电子发票。", "【设置方法】",
          "点击“客户编码”，先新增客户信息，或导入客户信息。", "再选中某行，点击“设置销方”"}},
        {"gfmc_label_0",
         {"【功能说明】", "当使用“清单模板-简易”时，将默认使用此购方信息。", "【设置方法】",
          "点击“客户编码”，先新增客户信息，或导入客户信息。", "再选中某行，点击“设置购方”"}},
        {"is_match_gfxx_checkBox",
         {"【功能说明】",
          "当使用完整模板时，勾选后，可根据模板中的购方名称，结合“客户编码”库，匹配对应的税号、地址"
          "电话、银行账号。",
          "当使用简易模板时，此项是否勾选，对结果无影响。", "【举例】",
          "在模板中，仅填写了购方名称：\"A公司\"，未填写税号、地址电话、银行账号。",
          "在\"客户编码\"库中，有一行，\"A公司\",\"123456\",\"x省x市123456\",\"x银行x账号\"。",
          "此处勾选后，则导入模板时，可自动匹配\"A公司\"的全部购方信息。", "【操作参考】",
          "使用简易模板：", "购方信息为 默认的 当前购方。因此，此处勾选、不勾选对结果没有影响。",
          "使用完整模板、自定义模板：",
          "如果填写了完整的购方名称，税号，地址电话，银行账号，则此处可不勾选。",
          "如果仅填写了购方名称，此处可勾选。", "\n【注意】",
          "批量开票：应当使用完整模板，在模板中填写完整的购方信息，此处不能勾选。",
          "如果批量开票时勾选，可能会由于人名重复的情况，造成身份证号码匹配错误。"}},
        {"is_djhb_checkBox",
         {"【功能说明】", "默认不勾选。勾选此功能后，可以对相同的商品行进行数量上的合并。",
          "后面的数字：先对每一行的单价进行四舍五入后，再进行比较，这个数字是四舍五入到小数点后第几"
          "位。"}},
        {"is_no_oil_checkBox",
         {"【功能说明】", "默认勾选，非成品油企业，不得开具成品油类的商品编码。"}},
        {"is_keep_djsl_checkBox",
         {"【功能说明】", "默认勾选，可以保留每行的单价数量。", "不勾选时，不保留单价数量。"}},
        {"is_agree_checkBox", {"【功能说明】", "默认勾选。软件使用协议。"}},
        {"batch_pushButton",
         {"【功能说明】", "针对批量开票时，离线金额较小的情况，才需要此功能。具体可点击后查看。",
          "【注意】", "普通的批量开票，在开票软件中设置和操作即可，不需要此按钮。"}},
    };
    // Has the same type as the table above, so that one loop can run over both. Since the test
    // also visits widgets that are not listed, this single entry demands that the rest of the page
    // has no what's-this text.
    const std::map<QString, QStringList> whats_this{{"spbm_setup_groupBox", {"\n"}}};

    // Goes from the tables to the page, while the loop further down goes from the page to the
    // tables. Without this pass, an entry whose widget is gone or renamed would not be looked up
    // at all, and the test would still pass.
    for (const auto& texts : {tool_tips, whats_this}) {
        for (const auto& [name, expected] : texts)
            widget(name, form().main_tab); // throws for a name that the page lacks
    }
    // An empty text becomes an empty list without passing through paragraphs(), so it equals the
    // value expected for an unlisted widget.
    const auto read = [](const QString& text) {
        return text.isEmpty() ? QStringList() : paragraphs(text);
    };
    // findChildren() is recursive and also returns unnamed children and the inner parts of
    // compound widgets, such as the line edit of a spin box. Their names are not in the tables, so
    // they must carry no text of their own.
    for (const QWidget* shown : form().main_tab->findChildren<QWidget*>()) {
        const QString name = shown->objectName();
        // The comparisons below show paragraphs but not whose they are; the trace adds the
        // widget's name to a failure.
        SCOPED_TRACE(name.toStdString());
        const auto tip = tool_tips.find(name);
        const auto help = whats_this.find(name);
        // A name without an entry is not skipped: it is compared with an empty list, so a newly
        // added tool tip fails until it is listed.
        EXPECT_EQ(read(shown->toolTip()), tip == tool_tips.end() ? QStringList() : tip->second);
        EXPECT_EQ(read(shown->whatsThis()),
                  help == whats_this.end() ? QStringList() : help->second);
    }
}

TEST_F(MainTabForm, CellsLeaveTheirEmptyRowsAndColumns)
{
    // Gaps in the numbers are part of what is tested. In gridLayout_2 the rows go from 2 to 4, in
    // gridLayout_7 from 3 to 5, and gridLayout_4 starts at row 1; closing up such a gap in the
    // form fails here.
    const std::map<QString, std::map<QString, Cell>> grids{
        {"gridLayout_10", {{"tabWidget", {1, 0, 1, 1}}}},
        {"gridLayout_5",
         {{"base_setup_groupBox", {0, 0, 1, 3}},
          {"groupBox_3", {0, 3, 1, 2}},
          {"gfxf_setup_groupBox", {1, 0, 1, 1}},
          {"main_groupBox", {1, 1, 2, 1}},
          {"cflj_setup_groupBox", {1, 2, 2, 1}},
          {"other_setup_groupBox", {1, 3, 2, 2}},
          {"spbm_setup_groupBox", {2, 0, 1, 1}},
          {"main_tableView", {3, 0, 1, 5}}}},
        {"gridLayout_16", {{"spacer", {0, 2, 2, 1}}, {"kefu_pushButton", {0, 3, 2, 1}}}},
        {"gridLayout_4",
         {{"gfmc_label_0", {1, 0, 1, 1}},
          {"gfmc_label", {1, 1, 1, 1}},
          {"xfmc_label_0", {2, 0, 1, 1}},
          {"xfmc_label", {2, 1, 1, 1}},
          {"is_match_gfxx_checkBox", {3, 0, 1, 2}}}},
        {"gridLayout_3",
         {{"read_simple_data_pushButton", {0, 0, 1, 1}},
          {"read_data_pushButton", {1, 0, 1, 1}},
          {"read_zdy_data_pushButton", {2, 0, 1, 1}},
          {"spacer", {0, 1, 3, 1}},
          {"generate_excel_pushButton", {0, 2, 1, 1}},
          {"generate_xml_pushButton", {1, 2, 1, 1}}}},
        {"gridLayout_2",
         {{"is_cflj_checkBox", {0, 0, 1, 2}},
          {"chaifen_leijia_label", {1, 0, 1, 1}},
          {"chaifen_leijia_mode_comboBox", {1, 1, 1, 1}},
          {"cflj_max_row_label", {2, 0, 1, 1}},
          {"cflj_max_row_doubleSpinBox", {2, 1, 1, 1}},
          {"fpxx_label", {4, 0, 1, 1}},
          {"fp_low_per_doubleSpinBox", {4, 1, 1, 1}},
          {"fpsx_label", {5, 0, 1, 1}},
          {"fp_up_per_doubleSpinBox", {5, 1, 1, 1}}}},
        {"gridLayout_7",
         {{"is_keep_djsl_checkBox", {0, 0, 1, 1}},
          {"is_djhb_checkBox", {1, 0, 1, 1}},
          {"is_no_oil_checkBox", {2, 0, 1, 1}},
          {"is_agree_checkBox", {3, 0, 1, 1}},
          {"batch_pushButton", {5, 0, 1, 1}}}},
    };
    for (const auto& [grid_name, cells] : grids) {
        QGridLayout& layout = grid(grid_name);
        // The names in a table are distinct, so an equal count, together with the cell checks
        // below, means that the grid holds the listed items and nothing else.
        EXPECT_EQ(layout.count(), int(cells.size())) << grid_name.toStdString();
        for (const auto& [name, expected] : cells) {
            int index = -1;
            // A spacer is not a QObject and has no object name, so the tables use this word in its
            // place. Widgets are looked up by name, and indexOf() then tells whether they sit in
            // this grid.
            if (name == "spacer")
                spacer_of(layout, &index);
            else
                index = layout.indexOf(&widget(name));
            EXPECT_EQ(cell_of(layout, index), expected) << name.toStdString();
        }
    }
}

TEST_F(MainTabForm, SpacersStretchesAndSizePoliciesShareTheSpace)
{
    struct Spacer
    {
        QString grid;
        QSize hint;
    };
    for (const auto& [grid_name, hint] :
         {Spacer{"gridLayout_16", {20, 47}}, Spacer{"gridLayout_3", {20, 40}}}) {
        int index = -1;
        QSpacerItem& spacer = spacer_of(grid(grid_name), &index);
        EXPECT_EQ(spacer.sizeHint(), hint) << grid_name.toStdString();
        // The two policies make the spacer a vertical spring: it takes up spare height but does
        // not compete for width.
        EXPECT_EQ(spacer.sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
        EXPECT_EQ(spacer.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    }

    QGridLayout& page = grid("gridLayout_5");
    // Fatal, because the factors below are read by fixed index. The fifth column comes from
    // groupBox_3, which starts in column 3 and spans two; the fourth row is that of
    // main_tableView.
    ASSERT_EQ(page.columnCount(), 5);
    ASSERT_EQ(page.rowCount(), 4);
    // The outer parentheses keep the macro from splitting its arguments at the commas within the
    // braces. The first four columns share spare width equally, and the last one has no share of
    // its own.
    EXPECT_EQ((std::array{page.columnStretch(0), page.columnStretch(1), page.columnStretch(2),
                          page.columnStretch(3), page.columnStretch(4)}),
              (std::array{1, 1, 1, 1, 0}));
    // The factors add up to 28, so the table's row is due 20/28 of the height, about 71 percent,
    // as far as the other rows' minimum sizes allow.
    EXPECT_EQ((std::array{page.rowStretch(0), page.rowStretch(1), page.rowStretch(2),
                          page.rowStretch(3)}),
              (std::array{2, 3, 3, 20}));

    // The support button fills its group between 9-pixel margins.
    const QMargins support = grid("gridLayout_16").contentsMargins();
    EXPECT_EQ(support.top(), 9);
    EXPECT_EQ(support.bottom(), 9);
    // Compared with each other and not with a number, since a grid without a spacing of its own
    // takes one from its parent layout or the style.
    EXPECT_EQ(grid("gridLayout_3").horizontalSpacing(), grid("gridLayout_2").horizontalSpacing());

    struct Policy
    {
        QStringList names;
        QSizePolicy::Policy horizontal;
        QSizePolicy::Policy vertical;
    };
    // Each row demands one pair of policies of a group of widgets. Expanding asks for spare room,
    // Fixed holds to the size hint, Minimum takes the hint as the lower limit, and Preferred may
    // also shrink below it.
    const Policy policies[] = {
        {{"kprj_comboBox", "kplx_comboBox", "spbm_bbh_lineEdit", "djlx_comboBox", "fpbb_comboBox",
          "kpr_comboBox", "skr_comboBox", "fhr_comboBox"},
         QSizePolicy::Expanding,
         QSizePolicy::Fixed},
        // Let shrink, these would cut off "数量金额" and "数量取整" on a real screen
        // (on_screen_test.cpp).
        {{"djsf_comboBox", "chaifen_leijia_mode_comboBox"},
         QSizePolicy::Minimum,
         QSizePolicy::Fixed},
        // A long name widens the window rather than being cut off.
        {{"gfmc_label", "xfmc_label"}, QSizePolicy::Preferred, QSizePolicy::Preferred},
        {{"read_simple_data_pushButton", "read_data_pushButton", "read_zdy_data_pushButton",
          "generate_xml_pushButton", "generate_excel_pushButton"},
         QSizePolicy::Minimum,
         QSizePolicy::Preferred},
        {{"kefu_pushButton"}, QSizePolicy::Minimum, QSizePolicy::Expanding},
    };
    for (const auto& [names, horizontal, vertical] : policies) {
        for (const QString& name : names) {
            const QSizePolicy policy = widget(name).sizePolicy();
            EXPECT_EQ(policy.horizontalPolicy(), horizontal) << name.toStdString();
            EXPECT_EQ(policy.verticalPolicy(), vertical) << name.toStdString();
            // A policy carries stretch factors apart from those set on a grid's rows and columns.
            // A nonzero one would tilt how widgets share spare room, even with the policies
            // themselves unchanged.
            EXPECT_EQ(policy.horizontalStretch(), 0) << name.toStdString();
            EXPECT_EQ(policy.verticalStretch(), 0) << name.toStdString();
        }
    }
}

} // namespace
} // namespace velmo
