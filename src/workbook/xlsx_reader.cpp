/*
 * Reads an .xlsx package by following its links from the root to the workbook, and from there to
 * the sheets and the shared strings. The constructor loads the sheet list, the date base and the
 * shared strings, which the cells refer to by index; read_sheet then parses one sheet anew on each
 * call. XmlPart moves forward only, so each function that is handed an element must use it up to
 * its end tag, by reading its children, taking its text or skipping it. Attributes are gone after
 * the next move and have to be read before it.
 */
#include "workbook/bounds.h"
#include "workbook/failures.h"
#include "workbook/format_reader.h"
#include "workbook/xlsx_text.h"
#include "workbook/xml_part.h"

#include <QDateTime>
#include <QDir>

#include <map>

namespace velmo::workbook {

namespace {

/// A link from one file of the package to another.
struct Relationship
{
    QString type; ///< the last word of its URI, which the strict and the usual format share
    QString path;
};

using Relationships = std::map<QString, Relationship>; ///< by id

// The links of "xl/workbook.xml" stand in "xl/_rels/workbook.xml.rels", and those of the package
// itself, with an empty source, in "_rels/.rels".
Relationships read_relationships(const Zip& package, const QString& source)
{
    const QString folder = source.left(source.lastIndexOf('/') + 1);
    XmlPart xml(package, folder + "_rels/" + source.mid(folder.size()) + ".rels");
    Relationships relationships;
    for (; xml.next_child(u"Relationship"); xml.skip()) {
        const QString target = xml.attribute(u"Target").toString().replace('\\', '/');
        // A leading slash means the root of the package; other targets start from the folder of
        // the source. From "xl/", "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and
        // cleanPath resolves any "..".
        const QString path = target.startsWith('/') ? target.mid(1) : folder + target;
        const QString type = xml.attribute(u"Type").toString().section('/', -1);
        relationships[xml.attribute(u"Id").toString()] = {type, QDir::cleanPath(path)};
        // A repeated id replaces the earlier link and does not add to the size.
        if (relationships.size() > max_sheet_count)
            throw Error(failures::too_large);
    }
    return relationships;
}

std::optional<QString> find_path(const Relationships& relationships, const QString& type)
{
    // The map is ordered by id, so among links of the same type the one with the smallest id wins,
    // not the first in the file.
    for (const auto& [id, relationship] : relationships) {
        if (relationship.type == type)
            return relationship.path;
    }
    return std::nullopt;
}

/// The text of a `t` or `v` element.
QString read_plain_text(XmlPart& xml)
{
    // This must be read before text(), which moves the parser on and drops the attributes.
    const bool keeps_spaces = xml.attribute(u"space") == u"preserve";
    const QString text = xml.text();
    // Only the white space of XML counts; QChar::isSpace would also strip no-break spaces.
    const auto is_space = [](QChar c) { return QStringView(u" \t\r\n").contains(c); };
    QStringView kept = text;
    while (!keeps_spaces && !kept.isEmpty() && is_space(kept.front()))
        kept = kept.mid(1);
    while (!keeps_spaces && !kept.isEmpty() && is_space(kept.back()))
        kept.chop(1);
    // Unescaping comes last, so that white space written as an escape is not trimmed.
    return unescape_xlsx_text(kept.toString());
}

/// The text of an `si` or `is` element: plain or in runs, but without its phonetic reading.
QString read_rich_text(XmlPart& xml)
{
    QString text;
    while (xml.next_child()) {
        if (xml.is(u"t"))
            text += read_plain_text(xml);
        else if (xml.is(u"r"))
            text += read_rich_text(xml);
        else
            xml.skip();
    }
    return text;
}

/// Reads digits, with a bound that keeps all arithmetic on them safe.
int to_index(QStringView digits)
{
    // Nine digits give at most 999,999,999, which fits an int with room for the additions of the
    // callers.
    constexpr int max_digits = 9;
    if (digits.isEmpty() || digits.size() > max_digits)
        throw Error(failures::damaged);
    int index = 0;
    for (const QChar digit : digits) {
        // QChar::isDigit would also accept the digits of other scripts, for which the subtraction
        // below gives wrong values.
        if (digit < u'0' || digit > u'9')
            throw Error(failures::damaged);
        index = index * 10 + (digit.unicode() - u'0');
    }
    return index;
}

// Starting at -1 lets the first row or cell without a reference become number 0 by adding one.
struct Position
{
    int row = -1;
    int column = -1;
};

/// "B3" is row 2, column 1.
Position to_position(QStringView reference)
{
    // Letters are digits in base 26 that run from 1 to 26, with no zero. For "AB12", A gives 1 and
    // B gives 1 * 26 + 2 = 28, so the column is 27 and the row 11.
    constexpr int letter_count = 26;
    int column = 0;
    for (; !reference.isEmpty() && !reference.front().isDigit(); reference = reference.mid(1)) {
        const QChar letter = reference.front().toUpper();
        if (letter == u'$')
            continue;
        // The bound is tested before the next multiplication, which keeps a long run of letters
        // from overflowing.
        if (letter < u'A' || letter > u'Z' || column > xlsx_grid.columns)
            throw Error(failures::damaged);
        column = column * letter_count + (letter.unicode() - u'A' + 1);
    }
    return {.row = to_index(reference) - 1, .column = column - 1};
}

double to_number(const QString& text)
{
    bool is_number = false;
    const double number = text.toDouble(&is_number);
    if (!is_number)
        throw Error(failures::damaged);
    return number;
}

enum class CellType { Number, SharedString, Text, Boolean, Error, Date };

CellType to_cell_type(QStringView name)
{
    // A cell without a type attribute holds a number.
    if (name.isEmpty() || name == u"n")
        return CellType::Number;
    if (name == u"s")
        return CellType::SharedString;
    if (name == u"str" || name == u"inlineStr")
        return CellType::Text;
    if (name == u"b")
        return CellType::Boolean;
    if (name == u"e")
        return CellType::Error;
    if (name == u"d")
        return CellType::Date;
    throw Error(failures::damaged);
}

// A missing attribute arrives as an empty text and counts as false.
bool is_true(QStringView text)
{
    return text == u"1" || text.compare(u"true", Qt::CaseInsensitive) == 0;
}

class XlsxReader : public FormatReader
{
public:
    explicit XlsxReader(const QByteArray& bytes);

    QStringList sheet_names() const override { return m_sheet_names; }
    Sheet read_sheet(int index) const override;

private:
    void read_workbook(const QString& path, const Relationships& relationships);
    void read_sheet_entry(const XmlPart& xml, const Relationships& relationships);
    void read_shared_strings(const QString& path);

    void read_rows(XmlPart& xml, Sheet::Builder& sheet) const;
    Cell read_cell(XmlPart& xml) const;
    Cell read_value(XmlPart& xml, CellType type) const;
    double day_number(const QString& iso_text) const;

    Zip m_package;
    // Chooses the day from which day_number counts.
    bool m_counts_from_1904 = false;
    QStringList m_sheet_names;
    // In step with m_sheet_names; read_sheet_entry adds to both or to neither.
    QStringList m_sheet_paths;
    std::vector<QString> m_shared_strings;
};

XlsxReader::XlsxReader(const QByteArray& bytes)
    : m_package(bytes)
{
    std::optional<QString> path;
    if (m_package.contains("_rels/.rels"))
        path = find_path(read_relationships(m_package, {}), "officeDocument");
    // A main part that is not XML is not followed; the usual path is tried instead, and the check
    // below decides.
    if (!path || !path->endsWith(".xml", Qt::CaseInsensitive))
        path = "xl/workbook.xml";
    if (!m_package.contains(*path) || !XmlPart(m_package, *path).is(u"workbook"))
        throw Error(failures::foreign);

    const Relationships relationships = read_relationships(m_package, *path);
    read_workbook(*path, relationships);
    // Some writers leave out the link, and others link to a table that they did not write.
    const auto strings = find_path(relationships, "sharedStrings").value_or("xl/sharedStrings.xml");
    // Without a table the file still opens, but a cell that refers to a shared string fails as
    // damaged.
    if (m_package.contains(strings))
        read_shared_strings(strings);
}

void XlsxReader::read_workbook(const QString& path, const Relationships& relationships)
{
    for (XmlPart xml(m_package, path); xml.next_child();) {
        if (xml.is(u"sheets")) {
            for (; xml.next_child(u"sheet"); xml.skip())
                read_sheet_entry(xml, relationships);
            // The inner loop has already consumed the end tag of `sheets`. Calling skip() now
            // would pass over the rest of the workbook element.
            continue;
        }
        if (xml.is(u"workbookPr"))
            m_counts_from_1904 = is_true(xml.attribute(u"date1904"));
        xml.skip();
    }
}

void XlsxReader::read_sheet_entry(const XmlPart& xml, const Relationships& relationships)
{
    const QString id = xml.attribute(u"id").toString();
    if (id.isEmpty()) // a macro module
        return;
    const auto link = relationships.find(id);
    if (link == relationships.end())
        throw Error(failures::damaged);
    // Sheets of other types, such as chart sheets, are left out, so an index counts worksheets
    // only.
    if (link->second.type != "worksheet")
        return;
    if (m_sheet_names.size() == max_sheet_count)
        throw Error(failures::too_large);
    m_sheet_names << unescape_xlsx_text(xml.attribute(u"name").toString());
    m_sheet_paths << link->second.path;
}

void XlsxReader::read_shared_strings(const QString& path)
{
    for (XmlPart xml(m_package, path); xml.next_child(u"si");) {
        if (m_shared_strings.size() == max_cell_count)
            throw Error(failures::too_large);
        // An empty `si` is stored too, since leaving it out would shift the index of every later
        // text. read_rich_text uses up the element, so no skip() is needed.
        m_shared_strings.push_back(read_rich_text(xml));
    }
}

Sheet XlsxReader::read_sheet(int index) const
{
    Sheet::Builder sheet;
    // The index must be a valid position in sheet_names(); it is not checked.
    for (XmlPart xml(m_package, m_sheet_paths[index]); xml.next_child(u"sheetData");)
        read_rows(xml, sheet);
    return std::move(sheet).finish();
}

/// A row or a cell that does not say where it is follows the one before.
void XlsxReader::read_rows(XmlPart& xml, Sheet::Builder& sheet) const
{
    for (Position position; xml.next_child(u"row");) {
        const QStringView number = xml.attribute(u"r");
        // The column goes back to -1 with each row. After a row with r="5", which is row 4, one
        // without a number becomes row 5.
        position = {.row = number.isEmpty() ? position.row + 1 : to_index(number) - 1};
        while (xml.next_child(u"c")) {
            if (const QStringView reference = xml.attribute(u"r"); reference.isEmpty())
                ++position.column;
            else
                position = to_position(reference);
            sheet.add(position.row, position.column, read_cell(xml));
        }
    }
}

Cell XlsxReader::read_cell(XmlPart& xml) const
{
    // The type has to be taken before next_child() drops the attributes of the cell.
    const CellType type = to_cell_type(xml.attribute(u"t"));
    Cell cell;
    while (xml.next_child()) {
        if (xml.is(u"is")) {
            // Inline text replaces a value read before it. If it is empty, the cell stays as it
            // was and a later `v` can still fill it.
            if (QString text = read_rich_text(xml); !text.isEmpty())
                cell = std::move(text);
        } else if (xml.is(u"v") && cell.is_empty()) {
            cell = read_value(xml, type);
        } else {
            // Formulas end up here; only their stored results are read.
            xml.skip();
        }
    }
    return cell;
}

Cell XlsxReader::read_value(XmlPart& xml, CellType type) const
{
    // Text comes first because its spaces can matter; the other types are trimmed below.
    if (type == CellType::Text)
        return read_plain_text(xml);
    const QString text = xml.text().trimmed();
    // An empty `v` leaves the cell empty, where to_index or to_number would throw.
    if (text.isEmpty())
        return {};
    switch (type) {
    case CellType::SharedString: {
        const std::size_t index = to_index(text);
        if (index >= m_shared_strings.size())
            throw Error(failures::damaged);
        return m_shared_strings[index];
    }
    case CellType::Boolean:
        return is_true(text);
    case CellType::Error:
        return Cell::error(text);
    case CellType::Date:
        return day_number(text);
    // Only numbers get here, as Text has returned above.
    default:
        return to_number(text);
    }
}

/// The number that a date, a time or both would have been stored as.
double XlsxReader::day_number(const QString& iso_text) const
{
    constexpr double milliseconds_per_day = 86'400'000;
    const QDate date = QDate::fromString(iso_text.section('T', 0, 0), Qt::ISODate);
    // Without a valid date the part behind the last T is the time, or the whole text if there is
    // no T. With a date but no T the time stays empty.
    const QString time_text = date.isValid() ? iso_text.section('T', 1) : iso_text.section('T', -1);
    const QTime time = QTime::fromString(QString(time_text).remove('Z'), Qt::ISODateWithMs);
    if (!date.isValid() && !time.isValid())
        throw Error(failures::damaged);
    // Excel counts a 29 February 1900 that never was; starting at 30 December 1899 makes the
    // numbers agree from 1 March 1900 on.
    const QDate day_zero = m_counts_from_1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    // "1900-03-01T12:00:00" gives 61 + 0.5 = 61.5. An invalid date or time adds 0 here, so either
    // may be missing.
    return double(day_zero.daysTo(date)) + time.msecsSinceStartOfDay() / milliseconds_per_day;
}

} // namespace

std::unique_ptr<FormatReader> open_xlsx(const QByteArray& bytes)
{
    return std::make_unique<XlsxReader>(bytes);
}

} // namespace velmo::workbook
