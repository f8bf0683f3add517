// The real window, worked as an operator would with the lists in samples/.

#include "core/invoice_row.h"
#include "libraries/classification_file.h"
#include "libraries/library_rows.h"
#include "picture.h"
#include "support/goods_lists.h"
#include "support/window_fixture.h"

#include <QInputDialog>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace velmo {
namespace {

constexpr QSize readme_window_size(1348, 660);
constexpr QRect upper_part(0, 0, picture_width, 340); ///< of a tab whose list is short
constexpr int customer_name_width = 190;              ///< leaves room for the bank account
constexpr QColor mark_colour(225, 30, 30);

const Values seller = {"深圳演示办公用品有限公司", "91440300EXAMPLE000",
                       "深圳市演示路8号 0755-00000008", "示例银行深圳分行 0000000000000008"};

constexpr auto pasted_customer = "名称：杭州举例文化有限公司\n"
                                 "税号：91330000EXAMPLE004\n"
                                 "地址：杭州市举例路4号\n"
                                 "电话：0571-00000004\n"
                                 "开户行：示例银行杭州分行\n"
                                 "账号：0000000000000004";

/// The cells under `titles`, for every line of the full sample.
std::vector<Values> sample_values(const QStringList& titles)
{
    const Sheet sheet = sample_sheet(paths::full_template);
    const CellRow title_row = sheet.row(0);
    std::vector<Values> rows(sheet.row_count() - 1);
    for (const QString& title : titles) {
        const int column = int(std::ranges::find(title_row, Cell(title)) - title_row.begin());
        for (int row = 1; Values & values : rows)
            values.emplace_back(sheet.cell(row++, column).text());
    }
    return rows;
}

class Screenshots : public WindowTest
{
protected:
    Screenshots()
    {
        use_program_look();
        copy_sample_templates();
        copy_sample_classification();
        load_classification(paths::classification_file, EntryOrder::AsInFile);

        Database database;
        const Library& customers = customer_library();
        replace_rows(database, customers, customers.fields, sample_values(customers.sheet_titles));
        replace_rows(database, customers, customers.fields, {seller});
        replace_rows(database, product_library(), {"spmc", "slv", "spbm"},
                     sample_values({"商品名称", "税率", "商品编码"}));

        start();
        // The narrowest window is still wider than the help page, and is scaled down least.
        window().resize(window().minimumSize());
        form().khbm_tableView->setColumnWidth(Library::name_column, customer_name_width);
        click("pushButton_20"); // "检查修复" fills in the short names
    }

    void select_customer(int row)
    {
        form().tabWidget->setCurrentWidget(form().khbm_tab);
        form().khbm_tableView->selectRow(row);
    }

    void select_seller() { select_customer(form().khbm_tableView->model()->rowCount() - 1); }

    void import_full_template()
    {
        take_messages();
        click("read_data_pushButton");
        wait_for_jobs();
    }

    /// Imports the full sample and scrolls past the buyers' columns to the goods and amounts.
    void show_sample_invoices()
    {
        select_customer(0);
        click("pushButton_5");
        select_seller();
        click("pushButton_6");
        form().kpr_comboBox->setEditText("张三");
        form().skr_comboBox->setEditText("李四");
        form().fhr_comboBox->setEditText("王五");
        import_full_template();
        EXPECT_THAT(take_messages(), testing::ElementsAre("数据读入成功。"));
        QTableView& list = *form().main_tableView;
        list.horizontalScrollBar()->setValue(list.horizontalScrollBar()->maximum());
        list.scrollTo(list.model()->index(0, int(Field::spbmjc)));
    }

    /// What fits a help picture's width: the help page shows a picture at its own size.
    qreal help_scale() { return std::min(1.0, qreal(picture_width) / window().width()); }

    /// `widget` drawn at `scale`, with a frame around each of the widgets that the help text
    /// speaks of. Drawn smaller rather than shrunk afterwards, the texts stay sharp.
    static QImage drawn(QWidget& widget, qreal scale, std::initializer_list<const QWidget*> marked)
    {
        QImage image(widget.size() * scale, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        painter.scale(scale, scale);
        widget.render(&painter);
        painter.setPen(QPen(mark_colour, 3 / scale));
        for (const QWidget* part : marked)
            painter.drawRect(QRect(part->mapTo(&widget, QPoint()), part->size()));
        return image;
    }

    /// The window with no widget focused, at `scale`.
    QImage shot(std::initializer_list<const QWidget*> marked, qreal scale)
    {
        if (QWidget* focused = window().focusWidget())
            focused->clearFocus();
        QCoreApplication::processEvents();
        return drawn(window(), scale, marked);
    }

    /// The window as the help page shows it.
    QImage shot(std::initializer_list<const QWidget*> marked = {})
    {
        return shot(marked, help_scale());
    }

    /// Types the text into the input dialog that a click on `button` opens, and gives its picture
    /// at the scale of the window's.
    QImage dialog_shot(const QString& button, const QString& text)
    {
        QImage image;
        QTimer::singleShot(0, this, [&] { // due before the robot's answer
            auto& dialog = *open_window<QInputDialog>();
            dialog.setTextValue(text);
            dialog.findChild<QPlainTextEdit*>()->moveCursor(QTextCursor::End);
            image = drawn(dialog, help_scale(), {});
        });
        answer_input(text);
        click(button);
        return image;
    }
};

TEST_F(Screenshots, ImportingProducts)
{
    save_help_picture("soft_import_spbm", shot({form().pushButton_21}).copy(upper_part));
}

TEST_F(Screenshots, SettingTheSeller)
{
    select_seller();
    save_help_picture("set_base_seller", shot({form().pushButton_6}).copy(upper_part));
}

TEST_F(Screenshots, AddingAPastedCustomer)
{
    const QImage dialog = dialog_shot("pushButton_12", pasted_customer);
    QImage image = shot({form().pushButton_12});
    QRect place = dialog.rect();
    place.moveCenter({image.width() / 2, image.height() * 7 / 10});
    QPainter painter(&image);
    painter.drawImage(place, dialog);
    painter.setPen(QPen(Qt::darkGray, 2));
    painter.drawRect(place);
    save_help_picture("smart_add_khbm", image);
}

TEST_F(Screenshots, CodingANewProduct)
{
    Database().execute("DELETE FROM spbm WHERE spmc = '白菜'");
    click("is_match_spbm_checkBox");
    import_full_template(); // fails, and adds the product without a code
    form().tabWidget->setCurrentWidget(form().spbm_tab);
    form().spbm_tableView->selectRow(form().spbm_tableView->model()->rowCount() - 1);
    save_help_picture("fill_spbm", shot({form().pushButton_26}).copy(upper_part));
}

TEST_F(Screenshots, ImportingAndGenerating)
{
    show_sample_invoices();
    save_help_picture("main_control",
                      shot({form().read_data_pushButton, form().generate_xml_pushButton}));
}

TEST_F(Screenshots, Readme)
{
    window().resize(readme_window_size);
    show_sample_invoices();
    EXPECT_TRUE(shot({}, 1).save(source_path("docs/screenshot.png")));
}

} // namespace
} // namespace velmo
