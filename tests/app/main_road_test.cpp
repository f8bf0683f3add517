/*
 * Drives the main page the way a user does: import a list, look at the totals, generate the xml
 * files. The results are read from message boxes, the status bar, the clipboard, the database and
 * the written files. Codes and sample templates are put in place before the window starts, and
 * import() waits for the background job and takes its messages, so what a later check collects
 * belongs to the step after it.
 */
#include "core/database.h"
#include "core/file_moves.h"
#include "core/goods_table.h"
#include "support/goods_lists.h"
#include "support/lock_at_read.h"
#include "support/window_fixture.h"

#include <QClipboard>

#include <map>

namespace velmo {
namespace {

using testing::ElementsAre;

class MainRoad : public WindowTest
{
protected:
    MainRoad()
    {
        list_codes();
        copy_sample_templates();
        start();
    }

    QStringList import(const QString& button = "read_data_pushButton")
    {
        click(button);
        // The import runs as a job, so its messages are complete only after this wait.
        wait_for_jobs();
        return take_messages();
    }

    int shown_rows() { return form().main_tableView->model()->rowCount(); }
    QString status() { return form().statusbar->currentMessage(); }
};

TEST_F(MainRoad, TheSampleListBecomesInvoicesOfEveryKind)
{
    for (const char* kind : {"专普", "收购", "电子"}) {
        SCOPED_TRACE(kind);
        choose("kplx_comboBox", kind);
        EXPECT_THAT(import(), ElementsAre("数据读入成功。"));
        EXPECT_EQ(shown_rows(), 6);
        const QTableView& view = *form().main_tableView;
        EXPECT_GT(view.columnWidth(int(Field::gfmc)),
                  view.fontMetrics().horizontalAdvance("北京示例商贸有限公司"));
        // The totals are before the discount: 160,720 + 20,380 = 181,100, and less 113 that is
        // 180,987.
        EXPECT_THAT(status(), HasText("发票数量:4,金额160,720.00,税额20,380.00,价税合计181,100.00,"
                                      "含税折扣113.00,净价税合计180,987.00。"));
        EXPECT_TRUE(QApplication::clipboard()->text().startsWith("1\t北京示例商贸有限公司\t"));
        // Each of the six rows has 27 cells and so 26 tabs.
        EXPECT_EQ(QApplication::clipboard()->text().count('\t'), 6 * 26);

        click("generate_xml_pushButton");
        // Here the discount is already taken off: its 113 is 100 of amount and 13 of tax, so
        // 160,720 becomes 160,620 and 20,380 becomes 20,367. The sum is the same 180,987, and the
        // four files below add up to these figures.
        EXPECT_THAT(take_messages(),
                    ElementsAre(HasText("发票数量：4\n金额合计：160,620.00\n"
                                        "税额合计：20,367.00\n价税合计：180,987.00")));
        EXPECT_THAT(import_file_totals(), ElementsAre("北京示例商贸有限公司 3 3900.00 507.00",
                                                      "上海样本科技有限公司 1 95000.00 12350.00",
                                                      "上海样本科技有限公司 2 61000.00 7510.00",
                                                      "广州范例餐饮有限公司 1 720.00 0.00"));
    }
    // Three rounds of the same list leave four invoices, not twelve.
    EXPECT_EQ(Database().count("SELECT COUNT(*) FROM invoice"), 4);
}

TEST_F(MainRoad, TheFirstImportOfANewInstallationLoadsTheClassification)
{
    Database().clear_table("spbmall");
    EXPECT_THAT(import(), ElementsAre(HasText("spfwssflbm.xml文件不存在"),
                                      HasText("存在空白或错误的商品编码")));

    copy_sample_classification();
    EXPECT_THAT(import(), ElementsAre("商品编码更新检查完成。", "数据读入成功。"));
    click("generate_xml_pushButton");
    EXPECT_THAT(take_messages(), ElementsAre(HasText("发票数量：4\n")));
    // Once the classification is loaded, a further import does not report loading it again.
    EXPECT_THAT(import(), ElementsAre("数据读入成功。"));
}

TEST_F(MainRoad, AfterABadListTheNextImportWorks)
{
    import();
    write_full_template("sl=1 hsdj=1 | spmc=新货 spbm=-");
    EXPECT_THAT(import(), ElementsAre(HasText("存在空白或错误的商品编码")));
    EXPECT_EQ(QApplication::clipboard()->text(), "新货");
    // The rows of the earlier good import are gone too, so the bad list cannot be mistaken for it
    // or generated from.
    EXPECT_EQ(shown_rows(), 0);
    EXPECT_THAT(status(), HasText("准备就绪。"));
    click("generate_xml_pushButton");
    EXPECT_THAT(take_messages(), ElementsAre("生成失败，表中无任何数据。"));

    remove_file(paths::full_template);
    EXPECT_THAT(import(), ElementsAre(HasText("完整模板文件不存在：")));
    EXPECT_THAT(import("read_simple_data_pushButton"),
                ElementsAre("导入失败。\n导入简易模板，需要勾选“匹配商品编码”。"));

    write_full_template("sl=1 hsdj=1 gfsh=123");
    // A wrong tax number is a warning: the import still goes through.
    EXPECT_THAT(import(), ElementsAre(HasText("税号长度不正确"), "数据读入成功。"));
}

TEST_F(MainRoad, AnOversizedDocumentIsShownWithAWarningAndRefusedLater)
{
    // Clicking switches splitting off, so document 2 stays whole at 95,000 + 61,000 = 156,000.
    click("is_cflj_checkBox");
    EXPECT_THAT(import(), ElementsAre(HasText("有单据超过设置的发票上限。"), "数据读入成功。"));
    EXPECT_EQ(status(), "警告：发票上限 校验错误。");
    click("generate_xml_pushButton");
    EXPECT_THAT(take_messages(),
                ElementsAre("生成失败！单据号2合计金额156000，超过发票上限99999.99。"));
}

TEST_F(MainRoad, TheTotalsOrTheWarningStandBeforeTheCustomerListFailsToBeReadAgain)
{
    const QString locked = "show_result error:database is locked";
    const struct
    {
        bool is_split;
        QStringList boxes;
        QString status;
        int rows; ///< the sample's five lines, one of them cut in two when split
    } cases[] = {
        {true,
         {locked},
         "发票数量:4,金额160,720.00,税额20,380.00,价税合计181,100.00,含税折扣113.00,"
         "净价税合计180,987.00。核对正确，点击“生成xml”。导入后不可修改基础参数。",
         6},
        {false,
         {"警告：发票上限 校验错误。有单据超过设置的发票上限。\n"
          "可勾选拆分累加，或者在完整版、自定义模板中，手动设置单据号。",
          locked},
         "警告：发票上限 校验错误。",
         5},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.is_split ? "split" : "not split");
        // A click toggles the box, so it is made only when the state differs from the one wanted.
        if (form().is_cflj_checkBox->isChecked() != test.is_split)
            click("is_cflj_checkBox");
        // Made anew for each case, so the lock of one round is gone before the next import.
        const LockAtRead lock("khbm", 2); // after the read of the import's own settings save
        EXPECT_EQ(import(), test.boxes);
        // Proves that the lock took effect at the intended read.
        EXPECT_TRUE(lock.has_locked());
        EXPECT_EQ(status(), test.status);
        EXPECT_EQ(shown_rows(), test.rows);
    }
}

TEST_F(MainRoad, TheUnroundedPartsOfACutLineStayWithinTheBoundAsStored)
{
    // 航信 bills a part unrounded. Sized for the bound of 900000.0, the first part of this line
    // came to 900000.0049…, which `main` stores as 900000.005: a cent over the bound.
    choose("fpbb_comboBox", "100"); // with 航信, 专普, 含税 and 数量金额, as at the first start
    form().fp_low_per_doubleSpinBox->setValue(95);
    form().fp_up_per_doubleSpinBox->setValue(90);
    choose("chaifen_leijia_mode_comboBox", "数量模式");
    form().cflj_max_row_doubleSpinBox->setValue(100);
    // At a rate of 0 there is no tax, and less the discount the line comes to 1800000.00, exactly
    // twice the bound. Two invoices would leave no room for even a cent of rounding.
    write_full_template("sl=1 hsje=1800000.01 hszk=0.01 slv=0");
    EXPECT_THAT(import(), ElementsAre("数据读入成功。"));

    std::map<QString, Decimal> billed;
    Decimal sl, hsje, hszk;
    Database database;
    for (const InvoiceRow& row : read_invoice_rows(database)) {
        // Each row is rounded to cents before it is added, so the sum is of the amounts as they
        // stand on the invoice.
        billed[row.djh] += my_round(row.je) - my_round(row.zk);
        sl += row.sl;
        hsje += row.hsje;
        hszk += row.hszk;
    }
    for (const auto& [djh, amount] : billed) {
        EXPECT_LE(amount, 900000.00_d) << "invoice " << djh.toStdString();
    }
    // Quantities of the parts come from a division and are compared to eight places, while the
    // money must add up exactly.
    EXPECT_EQ(my_round(sl, 8), 1);
    EXPECT_EQ(hsje, 1800000.01_d);
    EXPECT_EQ(hszk, 0.01_d);

    click("generate_xml_pushButton");
    EXPECT_THAT(take_messages(), ElementsAre(HasText("已生成xml文件")));
    Decimal written;
    for (const QString& file : import_file_totals()) {
        // The third field is the amount, as in "北京示例商贸有限公司 3 3900.00 507.00", so the name must
        // hold no spaces.
        const Decimal amount(file.section(' ', 2, 2));
        EXPECT_LE(amount, 900000.00_d) << file.toStdString();
        written += amount;
    }
    EXPECT_EQ(written, 1800000.00_d);
}

TEST_F(MainRoad, CodesLostSinceTheImportAreShown)
{
    import();
    // The goods rows were imported with a code that the classification no longer has when the
    // files are generated.
    Database().execute("DELETE FROM spbmall WHERE spbmjc = '蔬菜'");
    click("generate_xml_pushButton");
    EXPECT_THAT(take_messages(), ElementsAre(HasText("['白菜']")));
    // Of the six rows, just the one at fault is left on show.
    EXPECT_EQ(shown_rows(), 1);
}

TEST_F(MainRoad, NothingIsTouchedWhileAJobRuns)
{
    import();
    click("generate_xml_pushButton");
    take_messages();

    // Holds the worker until the promise is set, so both clicks below meet a running job.
    std::promise<void> release = occupy_worker();
    click("generate_xml_pushButton");
    click("read_data_pushButton");
    release.set_value();

    EXPECT_THAT(take_messages(), ElementsAre(busy_message, busy_message));
    // The four files and six rows from before are intact, so the refusal comes before anything is
    // deleted or emptied.
    EXPECT_EQ(import_file_totals().size(), 4);
    EXPECT_EQ(Database().count("SELECT COUNT(*) FROM main"), 6);
}

} // namespace
} // namespace velmo
