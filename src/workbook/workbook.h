#pragma once

#include "workbook/sheet.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

namespace velmo {

namespace workbook {
class FormatReader;
}

/// The encoding of the texts in an Excel 5 or 95 file. Later formats are Unicode and ignore it.
enum class CodePage {
    Declared, ///< the one that the file names, and GBK when it names none
    Gbk,
    DeclaredOrGbk, ///< GBK when the file cannot be opened with its own
};

/// An .xls or .xlsx file, told apart by content. The file is not kept open.
///
/// A sheet is parsed when it is asked for, so sheet() throws an Error for a damaged file just as
/// the constructors do.
class Workbook
{
public:
    explicit Workbook(const QString& path, CodePage code_page = CodePage::Declared);
    static Workbook from_bytes(const QByteArray& bytes, CodePage code_page = CodePage::Declared);

    /// The worksheets in the workbook's order, hidden ones included. Chart sheets do not count.
    QStringList sheet_names() const;
    int sheet_count() const { return sheet_names().size(); }

    /// Both throw when there is no such sheet.
    Sheet sheet(int index) const;
    Sheet sheet(const QString& name) const;

private:
    explicit Workbook(std::shared_ptr<const workbook::FormatReader> reader);

    std::shared_ptr<const workbook::FormatReader> m_reader;
};

} // namespace velmo
