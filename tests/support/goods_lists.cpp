/*
 * Makes goods lists for tests to import and adds up the invoice files that result. A list in the
 * short notation becomes a grid of cells under a row of titles, which is handed back or written as
 * a workbook under the fixed template name. The codes, the samples and the totals work on the
 * current database and folder, so a test prepares these before it runs an import.
 */
#include "support/goods_lists.h"

#include "core/database.h"
#include "core/files.h"
#include "core/invoice_row.h"
#include "pipeline/import/templates.h"
#include "support/testing.h"
#include "workbook/writer.h"

#include <QMap>

namespace velmo {

void list_codes()
{
    Database().execute(
        "INSERT INTO spbmall(spbm, spbmjc) VALUES(?, '纸制品'), "
        "('1010112030000000000', '蔬菜'), ('1060401020000000000', '文具'), "
        "('1070101990000000000', '石油制品'), ('1090509010000000000', '电子计算机'), "
        "('3040201030000000000', '信息技术服务')",
        {paper_code});
}

CellRows full_template(const QString& list)
{
    const QStringList titles = full_titles();
    CellRows rows{{titles.begin(), titles.end()}};
    for (const QString& line : list.split(" | ", Qt::SkipEmptyParts)) {
        // The defaults go in first and the pairs of the line overwrite them: "slv=0.06 spmc=-"
        // keeps paper_code, changes the rate and empties the name.
        QMap<QString, QString> given{{"spmc", "纸"}, {"spbm", paper_code}, {"slv", "0.13"}};
        for (const QString& pair : line.split(' ', Qt::SkipEmptyParts))
            given[pair.section('=', 0, 0)] = pair.section('=', 1);
        CellRow& cells = rows.emplace_back();
        for (const FieldInfo& info : data_fields) {
            // A field with neither a default nor a given value reads as "-" and becomes an empty
            // cell, so each row has one cell for each of data_fields. A text that begins with "#"
            // becomes an error cell.
            const QString text = given.value(info.name, "-");
            cells.push_back(text == "-" ? Cell() : text.startsWith('#') ? Cell::error(text) : text);
        }
    }
    return rows;
}

void write_full_template(const QString& list)
{
    write_excel(paths::full_template, full_sheet_name, full_template(list));
}

void copy_sample_templates()
{
    for (const QString name : {paths::full_template, paths::simple_template})
        write_bytes(name, read_bytes(source_path("samples/" + name)));
}

void copy_sample_classification()
{
    const QString name = paths::classification_file;
    write_bytes(name, read_bytes(source_path("samples/" + name)));
}

QStringList import_file_totals()
{
    // Amounts are rounded to 2 places one by one before they are added, while taxes are added as
    // written. Sorting the paths keeps the order of the lines stable.
    return run_python(R"(
from decimal import Decimal
from pathlib import Path
from xml.etree import ElementTree
for path in sorted(Path('导入文件').glob('*.xml')):
    root = ElementTree.fromstring(path.read_text(encoding='gbk'))
    def texts(*tags):
        return [element.text for element in root.iter() if element.tag in tags]
    amounts = [round(Decimal(text), 2) for text in texts('Je', 'XMJE')]
    print(*texts('Gfmc', 'GMF_MC'), len(amounts), sum(amounts), sum(map(Decimal, texts('Se', 'SE'))))
)")
        .split('\n', Qt::SkipEmptyParts);
}

} // namespace velmo
