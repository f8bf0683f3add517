/*
 * Shows table `shadow` in the main view through a model that holds a full copy of the rows.
 * `select` refills the copy, while `set_view_col` asks table `main` which columns are in use and
 * hides the rest. Rows, `all_fields` and the view share one column numbering, so a `Field` cast to
 * int serves as a column index throughout.
 */
#include "app/main_list.h"

#include "core/invoice_row.h"
#include "core/numbers.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/guard.h"

namespace velmo {

namespace {

/// Measuring a cell is slow, so the widths fit this many rows around the visible ones.
constexpr int measured_rows = 100;

bool is_one_of(Field field, std::initializer_list<Field> fields)
{
    return std::ranges::find(fields, field) != fields.end();
}

QString display_text(Field field, const Value& value)
{
    // Relies on the order of `Field`: from `je` on, integers and doubles both get the amount
    // format. A null or a text in such a column falls through to `to_text`.
    if (field >= Field::je) {
        if (const auto* number = std::get_if<double>(&value))
            return amount_text(*number);
        if (const auto* number = std::get_if<qint64>(&value))
            return amount_text(double(*number));
    }
    return to_text(value);
}

/// For every column of `main`, 1 if some row has a value in it.
Values used_columns()
{
    QStringList tests;
    for (const FieldInfo& info : all_fields) {
        const bool is_discount = is_one_of(info.field, {Field::zk, Field::hszk, Field::zklv});
        // For `hszk` this gives `ifnull(max(hszk != 0), 0)`. The comparison yields 1, 0 or NULL
        // and `max` skips the NULLs; with no row or only NULLs, `ifnull` turns the result into 0.
        // A discount of 0 counts as unused, whereas a number 0 in another column differs from ''
        // and counts as used.
        tests << QString("ifnull(max(%1 != %2), 0)").arg(info.name, is_discount ? "0" : "''");
    }
    // An aggregate without GROUP BY returns exactly one row even for an empty table, so `front()`
    // has something to return.
    return Database().rows("SELECT " + tests.join(',') + " FROM main").front();
}

} // namespace

void ExampleTableModel::select()
{
    // The query can throw, so it runs before the reset begins; otherwise the view would be left
    // inside an unfinished reset.
    auto rows = Database().rows("SELECT " + column_list(all_fields) + " FROM shadow ORDER BY id");

    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QString ExampleTableModel::tab_separated() const
{
    QString text;
    for (const Values& row : m_rows) {
        // Starts at the first data field and so leaves out the columns before it.
        for (const Value& value : std::span(row).subspan(data_fields.front().column())) {
            text += is_null(value) ? "None" : to_text(value);
            text += '\t';
        }
        // Turns the tab after the last field into the line end: the fields a, NULL, b become "a",
        // "None", "b" with two tabs and a newline.
        text.back() = '\n';
    }
    return text;
}

int ExampleTableModel::rowCount(const QModelIndex& parent) const
{
    // Only the invisible root has rows; a cell has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ExampleTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(all_fields.size());
}

QVariant ExampleTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const FieldInfo& info = all_fields[index.column()];
    if (role == Qt::DisplayRole)
        return display_text(info.field, m_rows[index.row()][index.column()]);
    if (role == Qt::TextAlignmentRole && info.is_decimal())
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ExampleTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QString(all_fields[section].title);
    return QAbstractTableModel::headerData(section, orientation, role);
}

MainList::MainList(WindowContext& window)
    : m_window(window)
    , m_view(*window.form().main_tableView)
{
    m_view.setModel(&m_model);
    // Must precede the first `fit_columns`, which measures with this limit.
    m_view.horizontalHeader()->setResizeContentsPrecision(measured_rows);
    fit_columns();
    // `id` and `email` stay hidden for good, since `hide_unused_columns` skips them; `hszk` and
    // `zklv` come back once a list uses them.
    for (const Field field : {Field::id, Field::email, Field::hszk, Field::zklv})
        m_view.hideColumn(int(field));
}

void MainList::copy_main_tableview() const
{
    set_clipboard(m_model.tab_separated());
}

void MainList::fit_columns()
{
    m_view.resizeColumnsToContents();
}

void MainList::set_view_col()
{
    guard(m_window.widget(), "set_view_col error:", [this] {
        hide_unused_columns();
        fit_columns();
    });
}

void MainList::hide_unused_columns()
{
    // Queried before any column is touched, so a failing query leaves the view as it was.
    const Values used = used_columns();
    for (const FieldInfo& info : all_fields) {
        // The code columns stay in sight because their gaps are what the operator has to fill.
        if (!is_one_of(info.field,
                       {Field::id, Field::email, Field::kce, Field::spbmjc, Field::spbm}))
            m_view.setColumnHidden(info.column(), std::get<qint64>(used[info.column()]) == 0);
    }
    // Comes after the loop to override it: these two columns are hidden even when used. The loop
    // shows them again on a later run with another price type.
    if (m_window.settings().djlx == PriceType::WithoutTax) {
        m_view.hideColumn(int(Field::hsdj));
        m_view.hideColumn(int(Field::hszk));
    }
}

} // namespace velmo
