/*
 * Stores goods rows in the database, lets the main page load them, and reads back what its table
 * displays. The checks go through the view's model and hidden columns, so they cover the
 * formatting and the choice of columns together with the loading.
 */
#include "app/main_list.h"
#include "core/goods_table.h"
#include "support/window_fixture.h"

namespace velmo {
namespace {

class GoodsList : public WindowTest
{
protected:
    void SetUp() override { start(); }

    // The order matters: the rows must be in the main table before they are copied to the shadow,
    // and the columns are chosen from the stored rows before the view fetches them.
    void show(const InvoiceRows& rows)
    {
        Database database;
        replace_main(database, rows);
        copy_main_to_shadow(database);
        window().main_list().set_view_col();
        window().main_fetchall();
    }

    QVariant cell(int row, Field field, int role = Qt::DisplayRole)
    {
        return form().main_tableView->model()->index(row, int(field)).data(role);
    }

    QString visible_columns()
    {
        // Names follow the order of all_fields, whatever the order on screen.
        QStringList names;
        for (const FieldInfo& info : all_fields) {
            if (!form().main_tableView->isColumnHidden(info.column()))
                names << info.name;
        }
        return names.join(' ');
    }
};

TEST_F(GoodsList, FormatsAmountsAndShowsOtherNumbersInFull)
{
    // The filled row is the last of 1000, so a model that had fetched just a first batch would
    // fail here.
    InvoiceRows rows(1000);
    rows.back() = {.sl = 1234567.5_d,
                   .dj = 0.884955752212389380_d,
                   .je = 1234567.891_d,
                   .se = 0.125_d,
                   .hsje = -1000};
    show(rows);
    EXPECT_EQ(cell(999, Field::sl).toString(), "1234567.5");
    EXPECT_EQ(cell(999, Field::dj).toString(), "0.884955752212389380");
    EXPECT_EQ(cell(999, Field::je).toString(), "1,234,567.89");
    // A tie at the third decimal: 0.125 is shown as 0.12, not 0.13.
    EXPECT_EQ(cell(999, Field::se).toString(), "0.12");
    EXPECT_EQ(cell(999, Field::hsje).toString(), "-1,000.00");
    // 130 is Qt's AlignRight (2) plus AlignVCenter (128).
    EXPECT_EQ(cell(0, Field::sl, Qt::TextAlignmentRole).toInt(), 130);
    EXPECT_FALSE(cell(0, Field::yhzcsm, Qt::TextAlignmentRole).isValid());
}

TEST_F(GoodsList, ShowsTheColumnsThatTheListUses)
{
    show({});
    EXPECT_EQ(visible_columns(), "spbmjc spbm kce");

    const InvoiceRows rows{{.djh = "1", .email = "a@b.cn"}, {.spmc = "米", .hszk = 1}};
    show(rows);
    EXPECT_EQ(visible_columns(), "djh xh spbmjc spmc spbm sl hsdj slv kce dj je se hsje hszk");

    // Must come before show(), which picks the columns. Both hsdj and hszk go, although a row
    // still has a discount of 1.
    choose("djlx_comboBox", "不含税");
    show(rows);
    EXPECT_EQ(visible_columns(), "djh xh spbmjc spmc spbm sl slv kce dj je se hsje");
}

} // namespace
} // namespace velmo
