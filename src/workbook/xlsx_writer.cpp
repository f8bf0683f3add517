/*
 * Builds an .xlsx file with one sheet through libxlsxwriter, in a temporary folder, and returns
 * its bytes. Error codes of the library become exceptions in check, and the owners declared in
 * make_xlsx clean up on every way out.
 */
#include "core/files.h"
#include "workbook/failures.h"
#include "workbook/format_writer.h"
#include "workbook/xlsx_text.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <memory>

namespace velmo::workbook {

namespace {

void check(lxw_error result)
{
    if (result != LXW_NO_ERROR)
        throw Error(QString(failures::not_written) + lxw_strerror(result));
}

lxw_error write_cell(lxw_worksheet* sheet, int row, int column, const Cell& cell)
{
    if (cell.is_number())
        return worksheet_write_number(sheet, row, column, cell.number(), nullptr);
    // The array has to live in a variable, because constData() points into it during the call
    // below.
    const QByteArray text = escape_xlsx_text(cell.text()).toUtf8();
    return worksheet_write_string(sheet, row, column, text.constData(), nullptr);
}

} // namespace

QByteArray make_xlsx(const QString& sheet_name, const CellRows& rows)
{
    // Declared before the book, so that it is destroyed, and the folder removed, after it.
    const QTemporaryDir folder; // the library writes to named files only
    if (!folder.isValid())
        throw Error(failures::not_written + folder.errorString());
    const QString path = folder.filePath("workbook.xlsx");

    // Frees the book if an exception leaves the function before it is closed.
    std::unique_ptr<lxw_workbook, decltype(&lxw_workbook_free)> book(
        workbook_new(QFile::encodeName(path).constData()), lxw_workbook_free);
    lxw_worksheet* sheet =
        book ? workbook_add_worksheet(book.get(), qUtf8Printable(sheet_name)) : nullptr;
    if (!sheet)
        throw Error(failures::not_written);
    for_each_value(rows, [sheet](int row, int column, const Cell& cell) {
        check(write_cell(sheet, row, column, cell));
    });
    // workbook_close frees the book even if it fails, so ownership is given up first; otherwise it
    // would be freed twice. The file is written only here, hence the reading afterwards.
    check(workbook_close(book.release()));
    return read_bytes(path);
}

} // namespace velmo::workbook
