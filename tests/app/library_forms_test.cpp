/*
 * Compares the customer, product and classification pages with fixed expectations for their texts,
 * layouts and column widths. Layouts are looked up by object name and turned into lists of short
 * strings, so a failed comparison prints the cell or item that differs. The fixture does not start
 * the window by itself: each test calls start(), after it has stored any rows that the pages must
 * show from the beginning.
 */
#include "core/database.h"
#include "support/rich_text.h"
#include "support/window_fixture.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMetaEnum>
#include <QTableView>

#include <map>

namespace velmo {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::UnorderedElementsAreArray;

// The pages of the customer, product and classification libraries, as the form builds them.
class LibraryFormTest : public WindowTest
{
protected:
    QGridLayout& grid(const QString& name) { return layout<QGridLayout>(name); }
    QBoxLayout& box(const QString& name) { return layout<QBoxLayout>(name); }

    // Finds a layout by type and object name anywhere below the window, which keeps ownership. A
    // missing name, or one that belongs to another kind of layout, throws with the name in the
    // text, so a test does not go on with a null pointer.
    template <typename Found>
    Found& layout(const QString& name)
    {
        auto* found = window().findChild<Found*>(name);
        if (!found)
            throw Error("no such layout: " + name);
        return *found;
    }
};

// Horizontal policy first, then vertical, by their Qt names: a button that may grow in height but
// not shrink below its hint in width gives "Minimum/Expanding".
QString policy(const QSizePolicy& policy)
{
    const QMetaEnum names = QMetaEnum::fromType<QSizePolicy::Policy>();
    return QString("%1/%2").arg(names.valueToKey(policy.horizontalPolicy()),
                                names.valueToKey(policy.verticalPolicy()));
}

/// A spacer as "spacer 20x40 Minimum/Expanding", a widget as its name and size policy.
QString describe(QLayoutItem& item)
{
    // A layout item is a spacer, a widget or a nested layout, and the accessors for the other
    // kinds return null. That leaves "layout" for what passes both tests; the contents of a nested
    // layout are not described.
    if (QSpacerItem* spacer = item.spacerItem()) {
        const QSize hint = spacer->sizeHint();
        return QString("spacer %1x%2 %3")
            .arg(QString::number(hint.width()), QString::number(hint.height()),
                 policy(spacer->sizePolicy()));
    }
    if (QWidget* shown = item.widget())
        return shown->objectName() + ' ' + policy(shown->sizePolicy());
    return "layout";
}

/// Every item of the grid with its cell, as "row,column rows×columns item".
QStringList cells(QGridLayout& grid)
{
    QStringList result;
    // Items come in the order they were added, not by cell, so callers compare the result without
    // regard to order. The cell in each string still pins the place: "0,3 2x1" starts at row 0,
    // column 3, and is two rows high and one column wide.
    for (int index = 0; index < grid.count(); ++index) {
        int row, column, rows, columns;
        grid.getItemPosition(index, &row, &column, &rows, &columns);
        // One arg call with five strings fills all markers at once, so a percent sign in an object
        // name could not be taken for a marker.
        result << QString("%1,%2 %3x%4 %5")
                      .arg(QString::number(row), QString::number(column), QString::number(rows),
                           QString::number(columns), describe(*grid.itemAt(index)));
    }
    return result;
}

/// The items of a box in order, each with its stretch.
QStringList items(QBoxLayout& box)
{
    QStringList result;
    // In a box the index is the position on screen, so callers compare these lists in order,
    // unlike those of cells().
    for (int index = 0; index < box.count(); ++index)
        result
            << QString("%1 stretch %2").arg(describe(*box.itemAt(index))).arg(box.stretch(index));
    return result;
}

std::vector<int> row_stretches(const QGridLayout& grid)
{
    std::vector<int> result;
    // rowCount() includes rows without an item, so an empty row that has a stretch, and thus takes
    // up space, is seen too.
    for (int row = 0; row < grid.rowCount(); ++row)
        result.push_back(grid.rowStretch(row));
    return result;
}

std::vector<int> column_stretches(const QGridLayout& grid)
{
    std::vector<int> result;
    // As for rows, a column without an item still has its entry; 0 means that it claims no share
    // of the spare width.
    for (int column = 0; column < grid.columnCount(); ++column)
        result.push_back(grid.columnStretch(column));
    return result;
}

TEST_F(LibraryFormTest, RichTextsKeepEveryParagraph)
{
    start();
    // Stands for a closing paragraph that holds nothing but a line break; it is expected as an
    // entry of its own.
    const QString line_break = "\n";
    const std::map<QString, QStringList> expected = {
        {"pushButton_12",
         {"【功能说明】",
          "直接粘贴带有 客户信息的文本，可以自动提取里面的 公司名称，税号，地址电话，银行账号。",
          line_break}},
        {"pushButton_26",
         {"【功能说明】", "可以设置选中行的商品编码。", "【操作步骤】", "1.单击选中某行。",
          "2.点击“设置编码”，会自动切换到“商品和服务税收分类编码”选项卡。",
          "3.搜索关键词，单击选择某行 税收分类编码，点击“设置”，完成设置。", line_break}},
        {"pushButton_29",
         {"【批量设置编码】", "说明：对空白行的商品编码，进行批量设置。", "举例：",
          "现在有很多新的商品名称，XX牌洗衣粉，商品编码是空白的，一个一个地设置商品编码很慢。",
          "先查询某个关键词，如：洗衣粉，", "1.筛选出结果，发现有一行：", "洗衣粉，107022202",
          "那么，可以鼠标单击到有编码的这一行，点击“批量设置编码”按钮，",
          "将自动把此行的税收分类编码，赋予所有的空行。", "2.筛选出结果，商品编码都是空白的。",
          "点击“批量设置编码”按钮，粘贴商品编码，点击“确定”，",
          "将自动把此商品编码，赋予所有的空行。"}},
        {"label_6",
         {"【功能说明】", "查找“商品编码”为空的所有商品名称，", "使用接口自动匹配商品编码。",
          "匹配结果不准确的，请手动修改。", "【计数】数据库已有的，不计数；",
          "未匹配到的，不计数。"}},
    };

    // Every tool tip and every rich label of the three pages, so that none is missed or extra.
    std::map<QString, QStringList> found;
    for (const QWidget* page : {form().khbm_tab, form().spbm_tab, form().spbmall_tab}) {
        // The search goes through all descendants, so widgets inside group boxes are covered as
        // well.
        for (const QWidget* child : page->findChildren<QWidget*>()) {
            if (!child->toolTip().isEmpty()) {
                // A tool tip must be rich text, whereas a label that is plain text is simply
                // passed over below.
                EXPECT_TRUE(Qt::mightBeRichText(child->toolTip())) << child->objectName();
                found[child->objectName()] = paragraphs(child->toolTip());
            }
            const auto* label = qobject_cast<const QLabel*>(child);
            // A label left on automatic format counts when Qt would take its text for rich text,
            // which is the same guess Qt makes when it shows the label.
            if (label && label->textFormat() != Qt::PlainText && Qt::mightBeRichText(label->text()))
                found[child->objectName()] = paragraphs(label->text());
        }
    }
    // The sizes must be compared before the loop, because found[name] adds an empty entry for a
    // missing name. Together the two checks prove the sets equal: an extra text makes five against
    // four, and a text swapped for another leaves four but gives an empty list for the missing
    // name.
    EXPECT_EQ(found.size(), expected.size());
    for (const auto& [name, texts] : expected)
        EXPECT_THAT(found[name], ElementsAreArray(texts)) << name;
}

TEST_F(LibraryFormTest, PagesAreLaidOutWithSpacersAndStretches)
{
    start();
    // The leading space matches the one describe() puts between a widget's name and its policy.
    const QString button = " Minimum/Expanding";
    const QString low = "spacer 20x40 Minimum/Expanding";
    const QString high = "spacer 20x85 Minimum/Expanding";
    const QString across = "spacer 40x20 Expanding/Minimum";
    const QString tall_button = " Expanding/Expanding";

    // Customers: five columns of two buttons between six spacers; columns 1 and 4 stay empty.
    EXPECT_THAT(cells(grid("gridLayout_8")), UnorderedElementsAreArray<QString>({
                                                 "0,0 2x1 " + low,
                                                 "0,2 1x1 pushButton_8" + button,
                                                 "1,2 1x1 pushButton_9" + button,
                                                 "0,3 2x1 " + low,
                                                 "0,5 1x1 pushButton_11" + button,
                                                 "1,5 1x1 pushButton_10" + button,
                                                 "0,6 2x1 " + low,
                                                 "0,7 1x1 pushButton_5" + button,
                                                 "1,7 1x1 pushButton_6" + button,
                                                 "0,8 2x1 " + low,
                                                 "0,9 1x1 pushButton_12" + button,
                                                 "1,9 1x1 pushButton_13" + button,
                                                 "0,10 2x1 " + low,
                                                 "0,11 1x1 pushButton_14" + button,
                                                 "1,11 1x1 pushButton_15" + button,
                                                 "0,12 2x1 " + low,
                                             }));
    // The stretches share the height 1 to 5: of 600 pixels the group box would get 100 and the
    // table 500, before spacing and minimum sizes.
    EXPECT_THAT(items(box("verticalLayout_2")),
                ElementsAre("khbm_groupBox Preferred/Preferred stretch 1",
                            "khbm_tableView Expanding/Expanding stretch 5"));

    // Products: six columns of two buttons; the spacers in columns 10 and 13 are 85 high.
    EXPECT_THAT(cells(grid("gridLayout_9")), UnorderedElementsAreArray<QString>({
                                                 "0,0 2x1 " + low,
                                                 "0,1 1x1 pushButton_21" + button,
                                                 "1,1 1x1 pushButton_22" + button,
                                                 "0,2 2x1 " + low,
                                                 "0,3 1x1 pushButton_24" + button,
                                                 "1,3 1x1 pushButton_19" + button,
                                                 "0,4 2x1 " + low,
                                                 "0,6 1x1 pushButton_25" + button,
                                                 "1,6 1x1 pushButton_20" + button,
                                                 "0,8 2x1 " + low,
                                                 "0,9 1x1 pushButton_23" + button,
                                                 "1,9 1x1 pushButton_26" + button,
                                                 "0,10 2x1 " + high,
                                                 "0,11 1x1 pushButton_28" + button,
                                                 "1,11 1x1 pushButton_29" + button,
                                                 "0,13 2x1 " + high,
                                                 "0,14 1x1 pushButton_16" + button,
                                                 "1,14 1x1 pushButton_17" + button,
                                                 "0,15 2x1 " + low,
                                             }));
    // Two columns: fields sit beside their labels, while spacers, buttons and the long label_6
    // span both. Row 7 has no item.
    EXPECT_THAT(cells(grid("gridLayout_14")), UnorderedElementsAreArray<QString>({
                                                  "0,0 1x2 " + across,
                                                  "1,0 1x2 pushButton_27" + tall_button,
                                                  "2,0 1x2 " + across,
                                                  "3,0 1x1 label_7 Preferred/Preferred",
                                                  "4,0 1x1 label_2 Preferred/Preferred",
                                                  "4,1 1x1 lineEdit Expanding/Fixed",
                                                  "5,0 1x1 label_3 Preferred/Preferred",
                                                  "5,1 1x1 lineEdit_3 Expanding/Fixed",
                                                  "6,0 1x2 " + across,
                                                  "8,0 1x1 label_4 Preferred/Preferred",
                                                  "8,1 1x1 label_5 Minimum/Minimum",
                                                  "9,0 1x2 pushButton_30" + tall_button,
                                                  "10,0 1x2 " + across,
                                                  "11,0 1x2 label_6 Preferred/Preferred",
                                              }));
    // Twelve entries for rows 0 to 11. Rows 1 and 9, which hold the buttons, have twice the share
    // of the others, and the empty row 7 has a stretch of 1, so it still opens a gap.
    EXPECT_THAT(row_stretches(grid("gridLayout_14")),
                ElementsAre(1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1));
    // With no stretch on either column, the spare width follows the size policies, and the
    // expanding line edits in column 1 take it.
    EXPECT_THAT(column_stretches(grid("gridLayout_14")), ElementsAre(0, 0));
    // describe() does not cover alignment, so it is checked apart.
    EXPECT_EQ(form().label_5->alignment(), Qt::AlignCenter);
    EXPECT_THAT(cells(grid("gridLayout_15")), UnorderedElementsAreArray<QString>({
                                                  "0,0 1x2 spbm_groupBox Preferred/Preferred",
                                                  "1,0 1x1 spbm_tableView Expanding/Expanding",
                                                  "1,1 1x1 groupBox_2 Preferred/Preferred",
                                              }));
    EXPECT_THAT(row_stretches(grid("gridLayout_15")), ElementsAre(1, 5));
    // The table takes three quarters of the width: of 800 pixels, 600 for it and 200 for
    // groupBox_2, before spacing and minimum sizes. The group box above spans both columns.
    EXPECT_THAT(column_stretches(grid("gridLayout_15")), ElementsAre(3, 1));

    // Classification: the keyword field and the three buttons share the width 3 to 1 to 1 to 1.
    EXPECT_THAT(items(box("horizontalLayout")),
                ElementsAre("label Preferred/Preferred stretch 0",
                            "keyword_lineEdit Expanding/Expanding stretch 3", low + " stretch 0",
                            "pushButton" + button + " stretch 1", low + " stretch 0",
                            "pushButton_2" + button + " stretch 1", low + " stretch 0",
                            "pushButton_3" + button + " stretch 1"));
    // The table gets eight parts of the height against one for the group box, more than the 5 to 1
    // on the other two pages.
    EXPECT_THAT(items(box("verticalLayout")),
                ElementsAre("groupBox Preferred/Preferred stretch 1",
                            "spbmall_tableView Expanding/Expanding stretch 8"));

    // Spacing is the style's own wherever the pages set none.
    QGroupBox plain;
    // A layout with no spacing of its own asks the style through its parent widget, so the
    // reference grid needs a parent. The group box is declared first so that the grid is destroyed
    // before it; the other way round, the box would delete a child that lives on the stack.
    QGridLayout plain_grid(&plain);
    for (const char* name : {"gridLayout_8", "gridLayout_9", "gridLayout_14", "gridLayout_15"}) {
        EXPECT_EQ(grid(name).horizontalSpacing(), plain_grid.horizontalSpacing()) << name;
        EXPECT_EQ(grid(name).verticalSpacing(), plain_grid.verticalSpacing()) << name;
    }
    // A widget can hold one top-level layout, so the row needs a group box of its own.
    QGroupBox row_group;
    const QHBoxLayout plain_row(&row_group);
    EXPECT_EQ(box("horizontalLayout").spacing(), plain_row.spacing());
}

TEST_F(LibraryFormTest, ClassificationColumnsHaveTheirWidths)
{
    const QString code = "1010101010000000000";
    // Both rows are stored before start(), so the pages have them at their first load. Without a
    // code in the column, its size hint would say nothing about whether a code fits.
    Database().execute("INSERT INTO spbmall(spbm, spmc, spbmjc, zzssl, gjz) VALUES(?, ?, ?, ?, ?)",
                       {code, "谷物", "谷物", "9%", "稻谷、小麦"});
    Database().execute("INSERT INTO spbm(spmc, spbm) VALUES(?, ?)", {"大米", code});
    start();

    // The page is brought to the front before measuring, since the last column's width depends on
    // the space the shown table really has.
    form().tabWidget->setCurrentWidget(form().spbmall_tab);
    QTableView& classes = *form().spbmall_tableView;
    // QTableView makes sizeHintForColumn protected, while it is public in QAbstractItemView, hence
    // the second reference to the same view.
    const QAbstractItemView& class_items = classes;
    QHeaderView& header = *classes.horizontalHeader();
    for (int column : {0, 6, 7})
        EXPECT_TRUE(classes.isColumnHidden(column)) << column;
    EXPECT_GE(classes.columnWidth(1), 150);
    // 150 is a lower bound, not a fixed width: where the font makes nineteen digits wider than
    // that, the column must be wider too.
    EXPECT_GE(classes.columnWidth(1), class_items.sizeHintForColumn(1)) << "a cut-off code";
    EXPECT_EQ(classes.columnWidth(2), 100);
    EXPECT_EQ(classes.columnWidth(3), 100);
    EXPECT_EQ(classes.columnWidth(4), 50);
    // The keyword column reaches the right edge, and is 400 wide once it no longer stretches.
    EXPECT_EQ(header.sectionViewportPosition(5) + header.sectionSize(5),
              header.viewport()->width());
    // This ends the stretch for good, so it has to follow the check of the right edge.
    header.setStretchLastSection(false);
    EXPECT_EQ(classes.columnWidth(5), 400);

    form().tabWidget->setCurrentWidget(form().spbm_tab);
    const QTableView& products = *form().spbm_tableView;
    const QAbstractItemView& product_items = products;
    // Asserted, because the width check below would prove nothing if column 6 did not hold the
    // code.
    ASSERT_EQ(products.model()->index(0, 6).data().toString(), code);
    EXPECT_GE(products.columnWidth(6), product_items.sizeHintForColumn(6)) << "a cut-off code";
}

} // namespace
} // namespace velmo
