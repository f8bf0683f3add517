/*
 * Lets the user choose a workbook, assign its titles to fields and start the import. `m_position`
 * follows the two number boxes, and its changes are also stored in `custom_model`; the grids show
 * that table and the preview through models that must be reloaded after a write that goes past
 * them. The import itself works on copies in a job of the main window and reports back to
 * show_result. Handlers do their work inside `guard`, and check_thread keeps the mapping's buttons
 * and boxes from acting during a job.
 */
#include "templates/template_dialog.h"

#include "core/error.h"
#include "templates/custom_import_job.h"
#include "templates/import_checks.h"
#include "templates/preview.h"
#include "templates/title_matching.h"
#include "ui/dialogs.h"
#include "ui/guard.h"
#include "ui_template_dialog.h"

#include <QFileInfo>

#include <utility>

namespace velmo {

namespace {

constexpr auto start_import_prefix =
    "zdy_gui 开始导入模块出现错误：建议先检查原始清单数据是否正确，"
    "表页、行号和标题的设置是否正确，项目是否有重复等。\n错误信息：";

/// Refuses with `message` when the settings have never been saved.
void require_config(Database& database, const QString& message)
{
    if (database.count("SELECT COUNT(*) FROM config") == 0)
        throw Refusal(message);
}

} // namespace

Zdy_ReferenceDataDlg::Zdy_ReferenceDataDlg(WindowContext& window, QString zdy_excel_path)
    : m_window(window)
    , m_form(std::make_unique<Ui_mainWindow>())
    , m_zdy_excel_path(std::move(zdy_excel_path))
{
    m_form->setupUi(this);
    // Runs before the models load, since it may rebuild the mapping rows and empties the preview.
    get_config_from_database();
    set_up_tables();
    connect_widgets(); // last, so that showing the stored position does not store it again
}

// Defined here because deleting `m_form` needs the complete Ui_mainWindow, which this file
// includes.
Zdy_ReferenceDataDlg::~Zdy_ReferenceDataDlg() = default;

void Zdy_ReferenceDataDlg::get_config_from_database()
{
    guard(this, "get_config_from_database error:\n", [this] {
        Database database;
        ensure_mapping(database);
        // Rows left from an earlier workbook would otherwise appear as the preview of one not yet
        // read.
        store_preview(database, {});
        const TitlePosition position = read_position(database);
        // Stored numbers count from 0, the boxes from 1: a stored row 2 is shown as 3.
        m_form->sheet_spinBox->setValue(position.sheet + 1);
        m_form->row_comboBox->setValue(position.row + 1);
        m_position = {.sheet = m_form->sheet_spinBox->value() - 1, // the boxes bound their values
                      .row = int(m_form->row_comboBox->value()) - 1};
    });
}

void Zdy_ReferenceDataDlg::set_up_tables()
{
    m_zdy_custom_model.reload();
    const auto set_caption = [this](const QString& name, const QString& caption) {
        m_zdy_custom_model.setHeaderData(m_zdy_custom_model.fieldIndex(name), Qt::Horizontal,
                                         caption);
    };
    set_caption("name", "标题");
    set_caption("sheet", "表页");
    set_caption("row", "行号");
    for (const FieldInfo& info : all_fields)
        set_caption(info.name, info.title);

    QTableView& zdy_custom_model_tableview = *m_form->tableView;
    zdy_custom_model_tableview.setModel(&m_zdy_custom_model);
    // By name, as the captions are: a table whose columns stand in another order hides the same.
    for (const char* name : {"id", "sheet", "row", "email", "spbmjc"})
        zdy_custom_model_tableview.hideColumn(m_zdy_custom_model.fieldIndex(name));
    // Dragging a header is how two fields are exchanged; move_model handles the drop.
    zdy_custom_model_tableview.horizontalHeader()->setSectionsMovable(true);

    m_zdy_custom_excel.reload();
    QTableView& zdy_custom_excel_tableview = *m_form->tableView_2;
    zdy_custom_excel_tableview.setModel(&m_zdy_custom_excel);
    zdy_custom_excel_tableview.hideColumn(m_zdy_custom_excel.fieldIndex("id"));
}

void Zdy_ReferenceDataDlg::connect_widgets()
{
    using Self = Zdy_ReferenceDataDlg;
    connect(m_form->open_zdy_excel_Button, &QPushButton::clicked, this, &Self::open_zdy_excel);
    connect(m_form->sheet_spinBox, qOverload<int>(&QSpinBox::valueChanged), this,
            &Self::sheet_change_event);
    // The row box is a QDoubleSpinBox despite its name, hence the double overload here and the
    // conversions to int elsewhere.
    connect(m_form->row_comboBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &Self::row_change_event);
    connect(m_form->clear_model_pushButton, &QPushButton::clicked, this, &Self::clear_model);
    connect(m_form->smart_model_pushButton, &QPushButton::clicked, this, &Self::smart_model);
    connect(m_form->start_import_pushButton, &QPushButton::clicked, this, &Self::start_import);
    connect(m_form->tableView->horizontalHeader(), &QHeaderView::sectionMoved, this,
            &Self::move_model);

    const auto report = [this](const QString& reason) { msgbox(this, "修改未保存：" + reason); };
    for (const LiveTableModel* model : {&m_zdy_custom_model, &m_zdy_custom_excel})
        connect(model, &LiveTableModel::edit_failed, this, report, Qt::QueuedConnection);
}

void Zdy_ReferenceDataDlg::open_zdy_excel()
{
    guard(this, "open_zdy_excel error:\n", [this] {
        Database database;
        const QString path =
            ask_file_to_open(this, "请选择excel文件", workbook_folder(database), workbook_filter);
        // Cancelling keeps the former workbook and its preview.
        if (path.isEmpty())
            return;
        if (!path.endsWith(".xls") && !path.endsWith("xlsx"))
            throw Refusal("请选择有效的excel文件，支持xls和xlsx格式。");
        const QFileInfo file(path);
        store_workbook_folder(database, file.absolutePath());
        // Set before the reading, so the workbook stays chosen when its preview fails. If it lacks
        // the chosen sheet, changing the sheet box reads the same file again.
        m_zdy_excel_path = file.absoluteFilePath();
        read_zdy_excel();
    });
}

// Has a guard of its own, so a failed reading is reported with this prefix whichever handler
// called.
void Zdy_ReferenceDataDlg::read_zdy_excel()
{
    guard(this, "导入出错：", [this] {
        Database database;
        // The new preview is read in full before the old one is replaced; a workbook that cannot
        // be read leaves the stored rows alone.
        store_preview(database, read_preview(m_zdy_excel_path, m_position.sheet));
        m_zdy_custom_excel.reload();
        msgbox(this, "读入预览数据完成。\n可以设置表页、行号和列标题对应。\n"
                     "设置完成后，点击“开始导入”进行正式导入。");
    });
}

void Zdy_ReferenceDataDlg::sheet_change_event()
{
    const int sheet = m_form->sheet_spinBox->value() - 1;
    // Takes over the new number and compares the old one in a single step: going from 0 to 2
    // continues, a second 2 ends here. `m_position` thus agrees with the box even if the work
    // below is refused.
    if (std::exchange(m_position.sheet, sheet) == sheet)
        return;
    guard(this, "sheet_change_event error:\n", [this] {
        check_thread();
        Database database;
        // Stored before the check for a file, so a sheet chosen ahead of the workbook is
        // remembered although the refusal follows.
        store_sheet(database, m_position.sheet);
        check_zdy_filepath();
        read_zdy_excel();
    });
}

void Zdy_ReferenceDataDlg::row_change_event()
{
    // The fraction is cut off: 3.4 in the box gives row 2, the same as 3.0, and counts as no
    // change.
    const int row = int(m_form->row_comboBox->value()) - 1;
    if (std::exchange(m_position.row, row) == row)
        return;
    guard(this, "row_change_event error:\n", [this] {
        check_thread();
        Database database;
        store_title_row(database, m_position.row);
        m_zdy_custom_model.reload();
        // Comes last, once the row is stored. No new preview is needed, since its rows do not
        // depend on which one holds the titles.
        check_zdy_filepath();
    });
}

void Zdy_ReferenceDataDlg::smart_model()
{
    guard(this, "smart_model error:\n", [this] {
        check_thread();
        check_zdy_filepath();
        Database database;
        // The titles come from the stored preview, not from the workbook, so edits made in the
        // preview grid count here.
        const QStringList titles = preview_titles(database, read_position(database).row);
        require_config(database, "请先配置开票软件，单价类型，匹配商品编码选项。");
        const FieldTitles match = match_titles(titles, m_window.settings().djlx);
        // Refused before storing, because store_titles would blank the title of every field.
        if (match.empty())
            throw Refusal("未匹配到任何数据，请确认表页和行号选择是否正确。");
        store_titles(database, match);
        m_zdy_custom_model.reload();
        msgbox(this, "自动匹配列标题已经完成，请检查修改。\n"
                     "注意：此功能为模糊分类，请根据实际情况进行修改调整。");
    });
}

/// The columns stay where they are; a drag exchanges what they hold.
void Zdy_ReferenceDataDlg::move_model(int /*base_c*/, int from_c, int to_c)
{
    {
        // Undoes the drag: a header dropped from 5 to 8 is moved back from 8 to 5. Positions on
        // screen then equal the model's columns again, which visible_field relies on. This stands
        // outside the guard so that a drag without effect is undone too.
        QHeaderView* header = m_form->tableView->horizontalHeader();
        // Moving the section back would emit sectionMoved again and call this method a second
        // time. The inner block ends the silence before the database work starts.
        const QSignalBlocker blocker(header);
        header->moveSection(to_c, from_c);
    }
    guard(this, "move_model error:\n", [&] {
        const std::optional<Field> from = visible_field(from_c);
        const std::optional<Field> to = visible_field(to_c);
        // A drag from or onto a column that holds no visible rule changes nothing.
        if (!from || !to)
            return;
        Database database;
        swap_fields(database, *from, *to);
        m_zdy_custom_model.reload();
    });
}

void Zdy_ReferenceDataDlg::clear_model()
{
    guard(this, "clear_model error:\n", [this] {
        check_thread();
        if (!confirm_deletion(this))
            return;
        Database database;
        // Clears the rules but keeps the position, so the boxes still show what is stored.
        clear_mapping(database, m_position);
        m_zdy_custom_model.reload();
        msgbox(this, "清空配置成功。");
    });
}

void Zdy_ReferenceDataDlg::start_import()
{
    guard(this, start_import_prefix, [this] {
        check_thread();
        check_zdy_filepath();
        Database database;
        require_config(database, "请先配置拆分累加，匹配购方信息，匹配商品编码选项。");
        const Settings settings = m_window.settings();
        const Mapping mapping = read_mapping(database);
        // Stops here, before any warning is shown or the workbook is opened.
        check_mapping(mapping, settings.djlx);
        // Each warning is shown in turn, and the import goes on after the last.
        for (const QString& warning : mapping_warnings(mapping, settings))
            msgbox(this, warning);

        m_window.start_job(
            [=, path = m_zdy_excel_path, position = m_position](const Reporter&) {
                return import_custom_template(path, position, mapping, settings);
            },
            [this](const WorkerReport& report) { show_result(report); });
        // Set after start_job has returned, so an exception from it does not leave the window
        // locked.
        m_is_importing = true;
    });
}

void Zdy_ReferenceDataDlg::show_result(const WorkerReport& report)
{
    // A report that is not final keeps the lock; the final one releases it, after success and
    // failure alike.
    m_is_importing = !report.is_final();
    // Success is passed on through the signal without a message here; for other codes the report's
    // text is shown.
    if (report.code == ReportCode::Finished)
        Q_EMIT mysignal();
    else
        msgbox(this, report.text);
}

// Refuses for two reasons: an import started from this window, or a main window that is busy with
// some other job.
void Zdy_ReferenceDataDlg::check_thread() const
{
    if (m_is_importing)
        throw Refusal("zdy_gui:正在进行后台操作，请稍后再试。");
    m_window.refuse_if_busy();
}

void Zdy_ReferenceDataDlg::check_zdy_filepath() const
{
    if (m_zdy_excel_path.isEmpty())
        throw Refusal("您还没有选择excel文件，请先点击左侧按钮进行选择。");
}

/// Nothing for the column of labels and the hidden ones, where a rule would be out of sight.
std::optional<Field> Zdy_ReferenceDataDlg::visible_field(int column) const
{
    for (const FieldInfo& info : data_fields) {
        if (m_zdy_custom_model.fieldIndex(info.name) == column
            && !m_form->tableView->isColumnHidden(column))
            return info.field;
    }
    return std::nullopt;
}

} // namespace velmo
