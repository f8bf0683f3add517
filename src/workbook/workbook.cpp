/*
 * Recognizes a workbook by its first bytes and opens it with the reader for its format. open_any()
 * sends zip files to open_xlsx(), and for the others has biff_stream() take the records out of
 * their container for open_xls(). A Workbook then holds only the shared reader, so copies of it
 * are cheap and each call for a sheet is passed on to that reader.
 */
#include "workbook/workbook.h"

#include "core/files.h"
#include "workbook/bounds.h"
#include "workbook/container.h"
#include "workbook/failures.h"
#include "workbook/format_reader.h"

#include <QFileInfo>

namespace velmo {

using namespace workbook;

namespace {

constexpr auto zip_signature = "PK\x03\x04";
constexpr auto ole_signature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr auto biff_signature = "\x09\x08";

QByteArray read_workbook_file(const QString& path)
{
    // The size is checked before reading, so that an oversized file is never loaded into memory.
    if (QFileInfo(path).size() > max_file_size)
        throw Error(failures::too_large);
    return read_bytes(path);
}

Stream biff_stream(const QByteArray& bytes)
{
    if (bytes.startsWith(biff_signature)) // some exporters write no container
        return {bytes};
    if (!bytes.startsWith(ole_signature))
        throw Error(failures::foreign);

    // The order decides when a file holds both members: "Workbook" wins.
    for (const char* name : {"Workbook", "Book"}) {
        if (auto stream = read_ole_member(bytes, name))
            return *stream;
    }
    // An encrypted .xlsx file is wrapped in an OLE2 container, where this member describes the
    // encryption. The user can then be told to remove the password.
    const bool is_encrypted_xlsx = read_ole_member(bytes, "EncryptionInfo").has_value();
    throw Error(is_encrypted_xlsx ? failures::encrypted : failures::foreign);
}

std::unique_ptr<FormatReader> open_any(const QByteArray& bytes, CodePage code_page)
{
    if (bytes.startsWith(zip_signature))
        return open_xlsx(bytes);
    const Stream stream = biff_stream(bytes);
    try {
        return open_xls(stream, code_page);
    } catch (const Error&) {
        // Any Error leads to the second attempt, not only one about the encoding. If that fails
        // too, its own error reaches the caller.
        if (code_page != CodePage::DeclaredOrGbk)
            throw;
        return open_xls(stream, CodePage::Gbk);
    }
}

} // namespace

Workbook::Workbook(const QString& path, CodePage code_page)
    : Workbook(open_any(read_workbook_file(path), code_page))
{
}

Workbook::Workbook(std::shared_ptr<const FormatReader> reader)
    : m_reader(std::move(reader))
{
}

Workbook Workbook::from_bytes(const QByteArray& bytes, CodePage code_page)
{
    return Workbook(open_any(bytes, code_page));
}

QStringList Workbook::sheet_names() const
{
    return m_reader->sheet_names();
}

Sheet Workbook::sheet(int index) const
{
    // Users count sheets from 1, so index 3 is reported as 4. The sum is made in 64 bits because
    // the largest int would overflow.
    if (index < 0 || index >= sheet_count())
        throw Error(QString(failures::no_such_sheet).arg(qint64(index) + 1));
    return m_reader->read_sheet(index);
}

Sheet Workbook::sheet(const QString& name) const
{
    // The name must match in letter case too, and the first of several equal names is taken.
    const int index = sheet_names().indexOf(name);
    if (index < 0)
        throw Error(QString(failures::no_such_sheet).arg(name));
    return m_reader->read_sheet(index);
}

} // namespace velmo
