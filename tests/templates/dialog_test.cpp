/*
 * Drives the template dialog through the real main window: a workbook written by Python is chosen,
 * its titles are mapped to fields, and the import fills the main list. The tests act on widgets
 * and judge by the message boxes, the two tables of the dialog, the main list and the database.
 * The mapping lives in the table custom_model, which is why it outlasts a restart and why triggers
 * on that table can stand for a full disk. Imports run on the main worker, so their results are
 * read after wait_for_jobs.
 */
#include "core/files.h"
#include "support/goods_lists.h"
#include "support/window_fixture.h"
#include "templates/template_dialog.h"

#include <QPointer>
#include <QTest>

namespace velmo {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr auto no_workbook = "您还没有选择excel文件，请先点击左侧按钮进行选择。";

/// openpyxl saves no results with its formulas, so they are put in afterwards.
constexpr auto write_delivery_note = R"(
import io, re, sys, zipfile, openpyxl
book = openpyxl.Workbook()
book.active.append(['封面'])
sheet = book.create_sheet('明细')
sheet.append(['五月送货单'])
sheet.append(['客户', '货物名称', '税收分类编码', '数 量', '税率', '价税合计(元)'])
sheet.append(['甲公司', '复印纸', sys.argv[1], 10, '13%', '=D3*22.6'])
sheet.append([None, '*纸制品*信封', sys.argv[1], 100, 0.13, '=D4*1.13'])
sheet.append([None, '合 计', None, '=SUM(D3:D4)', '—', '=SUM(F3:F4)'])
draft = io.BytesIO()
book.save(draft)
results = iter([b'226', b'113', b'110', b'339'])
with zipfile.ZipFile(draft) as source, zipfile.ZipFile('note.xlsx', 'w') as target:
    for name in source.namelist():
        target.writestr(name, re.sub(rb'</f><v(></v| ?/)>',
                                     lambda _: b'</f><v>%s</v>' % next(results), source.read(name)))
)";

// Begins each test with the note written, the program started and the dialog open, but no workbook
// chosen.
class TemplateDialog : public WindowTest
{
protected:
    static constexpr int label_column = 1;
    // Three columns stand before the fields, so a field of value 0 is in column 3.
    static int column_of(Field field) { return int(field) + 3; }

    TemplateDialog()
    {
        list_codes();
        // Must come before a test chooses note.xlsx. The results are put in by cell order: F3 = 10
        // * 22.6 = 226, F4 = 100 * 1.13 = 113, then the sums D5 = 110 and F5 = 339.
        run_python(write_delivery_note, {paper_code});
        start();
        click("read_zdy_data_pushButton");
    }

    // Looked up anew on each call, as tests close and reopen the dialog. It is null when none is
    // visible, and widget() would then search the main window instead.
    static Zdy_ReferenceDataDlg* dialog() { return open_window<Zdy_ReferenceDataDlg>(); }
    QTableView& editor() { return widget<QTableView>("tableView", dialog()); }
    QAbstractItemModel& preview() { return *widget<QTableView>("tableView_2", dialog()).model(); }
    QSpinBox& sheet_box() { return widget<QSpinBox>("sheet_spinBox", dialog()); }
    QDoubleSpinBox& row_box() { return widget<QDoubleSpinBox>("row_comboBox", dialog()); }

    // Row 0 holds the titles, row 1 the fixed values and row 2 the patterns.
    QModelIndex cell(int row, Field field)
    {
        return editor().model()->index(row, column_of(field));
    }
    QString title(Field field) { return cell(0, field).data().toString(); }
    void edit(int row, Field field, const QString& text)
    {
        editor().model()->setData(cell(row, field), text);
    }

    // Returns all messages not yet taken, including any from before the click. Those of a job may
    // come later and need wait_for_jobs first.
    QStringList press(const QString& button)
    {
        click(button, dialog());
        return take_messages();
    }

    QStringList choose_file(const QString& path)
    {
        // The answer is queued before the click, because a file dialog that finds no answer is
        // dismissed.
        answer_file(path);
        return press("open_zdy_excel_Button");
    }

    // The boxes count from 1: sheet 2 is the one after the cover, and its row 2 holds the titles
    // below the heading. The messages on the way are dropped.
    void map_delivery_note()
    {
        choose_file("note.xlsx");
        sheet_box().setValue(2);
        row_box().setValue(2);
        press("smart_model_pushButton");
    }

    QStringList listed(Field field)
    {
        // The main list has no columns before the fields, so the field's value is its column.
        const QAbstractItemModel& list = *form().main_tableView->model();
        QStringList texts;
        for (int row = 0; row < list.rowCount(); ++row)
            texts << list.index(row, int(field)).data().toString();
        return texts;
    }
};

TEST_F(TemplateDialog, ADeliveryNoteIsMappedImportedAndRemembered)
{
    map_delivery_note();
    EXPECT_EQ(preview().rowCount(), 5);
    // Column 0 of the preview is not from the workbook, so the sixth cell of the sheet's third row
    // is at (2, 6).
    EXPECT_EQ(preview().index(2, 6).data(), "226");
    // The note has no column of units, so a fixed value supplies them. The title 运单 is missing
    // from it too, which only the job finds out, so the refusal comes after the wait.
    edit(1, Field::jldw, "包");
    edit(0, Field::djh, "运单");
    press("start_import_pushButton");
    wait_for_jobs();
    EXPECT_THAT(take_messages(), ElementsAre(HasText("在表格标题中未找到。content:运单")));

    edit(0, Field::djh, "");
    EXPECT_THAT(press("start_import_pushButton"), IsEmpty());
    wait_for_jobs();
    EXPECT_THAT(take_messages(), ElementsAre("数据读入成功。"));
    EXPECT_EQ(dialog(), nullptr);
    // The line of totals is gone, the category between asterisks is cut off, and the second line
    // has taken over the customer above it. Amounts are split by the rate: 226 / 1.13 = 200 with
    // 26 tax, 113 / 1.13 = 100 with 13 tax.
    EXPECT_THAT(listed(Field::spmc), ElementsAre("复印纸", "信封"));
    EXPECT_THAT(listed(Field::gfmc), Each("甲公司"));
    EXPECT_THAT(listed(Field::jldw), Each("包"));
    EXPECT_THAT(listed(Field::je), ElementsAre("200.00", "100.00"));
    EXPECT_THAT(listed(Field::se), ElementsAre("26.00", "13.00"));

    // Opening the dialog empties the main list, before any new import.
    click("read_zdy_data_pushButton");
    EXPECT_THAT(listed(Field::spmc), IsEmpty());

    restart();
    click("read_zdy_data_pushButton");
    // The mapping, sheet and row come back after a restart, but the chosen workbook and its
    // preview do not.
    EXPECT_THAT(take_messages(), IsEmpty());
    EXPECT_EQ(title(Field::hsje), "价税合计(元)");
    EXPECT_EQ(cell(1, Field::jldw).data(), "包");
    EXPECT_EQ(sheet_box().value(), 2);
    EXPECT_EQ(row_box().value(), 2);
    EXPECT_EQ(preview().rowCount(), 0);
    EXPECT_THAT(press("start_import_pushButton"), ElementsAre(no_workbook));
}

TEST_F(TemplateDialog, ABadChoiceIsExplainedAndKeepsThePreview)
{
    QTest::keyClick(&sheet_box(), Qt::Key_Return);
    EXPECT_THAT(take_titles(), IsEmpty());
    EXPECT_THAT(press("smart_model_pushButton"), ElementsAre(no_workbook));

    EXPECT_THAT(choose_file("note.xlsx"), ElementsAre(HasText("读入预览数据完成。")));
    // Sheet 1 has just the cover cell in row 1, which matches no field. Row 2 does not exist
    // there, hence the different message further down.
    EXPECT_THAT(press("smart_model_pushButton"), ElementsAre(HasText("未匹配到任何数据")));
    EXPECT_THAT(press("start_import_pushButton"), ElementsAre(HasText("必须三选二")));
    row_box().setValue(2);
    EXPECT_THAT(press("smart_model_pushButton"), ElementsAre("未读取到标题行，请检查。"));
    // The change of the box alone brings the message, without a button.
    sheet_box().setValue(3);
    EXPECT_THAT(take_messages(), ElementsAre("excel文件没有此表页，请设置正确的表页。"));

    write_bytes("note.csv", "a,b");
    write_bytes("note.xls", "a,b");
    EXPECT_THAT(choose_file("note.csv"), ElementsAre(HasText("请选择有效的excel文件")));
    EXPECT_THAT(choose_file("note.xls"), ElementsAre(HasText("导入出错：")));
    // The cover is still shown after the missing sheet and both bad files.
    EXPECT_EQ(preview().index(0, 1).data(), "封面");
}

TEST_F(TemplateDialog, ADragExchangesTwoVisibleFieldsAndMovesNoColumn)
{
    map_delivery_note();
    edit(2, Field::spmc, "-");
    QHeaderView& header = *editor().horizontalHeader();
    // Drops on the label column, on the hidden email field and on the column before djh must
    // change nothing.
    for (const int target : {label_column, column_of(Field::email), column_of(Field::djh) - 1})
        header.moveSection(column_of(Field::spmc), target);
    EXPECT_EQ(title(Field::spmc), "货物名称");
    EXPECT_THAT(take_messages(), IsEmpty());

    // Makes each update of the mapping fail, to show that neither a drag nor an edit leaves the
    // editor different from the database.
    Database().execute("CREATE TRIGGER full BEFORE UPDATE ON custom_model "
                       "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    header.moveSection(column_of(Field::spmc), column_of(Field::gfmc));
    EXPECT_THAT(take_messages(), ElementsAre("move_model error:\ndisk full"));
    edit(0, Field::spmc, "lost");
    // The message about the edit is looked for only after the event loop has run.
    QCoreApplication::processEvents();
    EXPECT_THAT(take_messages(), ElementsAre(HasText("修改未保存：disk full")));
    EXPECT_EQ(title(Field::spmc), "货物名称");
    Database().execute("DROP TRIGGER full");

    header.moveSection(column_of(Field::spmc), column_of(Field::gfmc));
    EXPECT_EQ(title(Field::spmc), "客户");
    EXPECT_EQ(title(Field::gfmc), "货物名称");
    // The pattern has moved along with the title, so the exchange covers the whole column, not
    // just row 0.
    EXPECT_EQ(cell(2, Field::gfmc).data(), "-");
    // The contents change places while the sections stay in order, so column_of remains valid
    // after a drag.
    for (int column = 0; column < header.count(); ++column)
        EXPECT_EQ(header.visualIndex(column), column);
    EXPECT_EQ(header.count() - header.hiddenSectionCount(), 26);
    EXPECT_TRUE(header.isSectionHidden(column_of(Field::email)));
    EXPECT_EQ(editor().model()->headerData(column_of(Field::spmc), Qt::Horizontal), "商品名称");
}

TEST_F(TemplateDialog, TheMappingIsClearedOnRequestAndRebuiltWhenLost)
{
    const auto stored = [] {
        // Sheet and row are stored from 0, so the boxes' 2 and 2 appear as 11. Without ifnull, an
        // empty spmc would turn the joined text into NULL and drop the row from the result.
        return to_text(Database().value(
            "SELECT group_concat(id || name || sheet || row || ifnull(spmc, ''), ' ') "
            "FROM custom_model"));
    };
    map_delivery_note();
    answer_box(QMessageBox::No);
    press("clear_model_pushButton");
    EXPECT_EQ(stored(), "1标题列11货物名称 2固定值11 3正则11");
    answer_box(QMessageBox::Yes);
    EXPECT_THAT(press("clear_model_pushButton"),
                ElementsAre("确定要删除所有记录?", "清空配置成功。"));
    // Clearing keeps sheet and row but empties the fields, and leaves a fourth row 替换为.
    EXPECT_EQ(stored(), "1标题列11 2固定值11 3正则11 4替换为11");
    EXPECT_EQ(title(Field::spmc), "");

    Database().execute("DELETE FROM custom_model WHERE id = 1");
    click("read_zdy_data_pushButton");
    // With a row lost, reopening the dialog starts over with three empty rows and position 0, 0.
    EXPECT_EQ(stored(), "1标题列00 2固定值00 3正则00");
    EXPECT_EQ(editor().model()->rowCount(), 3);
}

TEST_F(TemplateDialog, NoImportStartsWhileTheMainWorkerIsBusy)
{
    map_delivery_note();
    // The worker is freed by set_value, or by the promise's destruction if the test ends early.
    std::promise<void> release = occupy_worker();
    EXPECT_THAT(press("start_import_pushButton"), ElementsAre(busy_message));
    release.set_value();
}

TEST_F(TemplateDialog, ARunningImportHoldsOffOtherCommandsAndOutlivesItsClosedDialog)
{
    map_delivery_note();
    {
        Database database;
        // Keeps the import unfinished until the block ends, so the wait for jobs must stay outside
        // it. The dialog and the main window each refuse with their own message meanwhile.
        const Transaction holds_the_job_up(database);
        press("start_import_pushButton");
        EXPECT_THAT(press("start_import_pushButton"),
                    ElementsAre("zdy_gui:正在进行后台操作，请稍后再试。"));
        click("generate_xml_pushButton");
        EXPECT_THAT(take_messages(), ElementsAre(busy_message));
        dialog()->close();
    }
    wait_for_jobs();
    EXPECT_THAT(listed(Field::spmc), ElementsAre("复印纸", "信封"));
}

TEST_F(TemplateDialog, ThereIsOneDialogAndItGoesWithTheMainWindow)
{
    map_delivery_note();
    const QPointer first = dialog();
    click("read_zdy_data_pushButton");
    // The second click destroys the first dialog instead of reusing it.
    EXPECT_TRUE(first.isNull());

    EXPECT_THAT(press("start_import_pushButton"), IsEmpty()); // the workbook is still chosen
    window().close();
    EXPECT_EQ(dialog(), nullptr);
    quit();
    // Both lines are stored, so closing the window did not cut off the import.
    EXPECT_EQ(Database().count("SELECT COUNT(*) FROM main"), 2);
}

} // namespace
} // namespace velmo
