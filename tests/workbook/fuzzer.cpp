// The libFuzzer target of the workbook reader; scripts/fuzz builds and runs it.

#include "core/error.h"
#include "workbook/package.h"
#include "workbook/workbook.h"

#include <QList>

#include <dlfcn.h>
#include <gsf/gsf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace velmo;

namespace {

/// The OLE2 file objects still alive. The leak suppressions cover all that libgsf allocates in
/// gsf_infile_msole_new(), and so also the file object, which is ours to release: it is counted
/// here instead.
int open_ole_files = 0;

/// Mutations of a zip file die at its checksums. So an input that begins like XML is packed here:
/// it is a sheet's rows, and after a NUL the shared strings.
QByteArray to_file(const QByteArray& input)
{
    if (!input.startsWith('<'))
        return input;
    const QList<QByteArray> parts = input.split('\0');
    return zipped(xlsx_package(parts.value(0), parts.value(1)));
}

void convert_last_row(const Sheet& sheet)
{
    for (const Cell& cell : sheet.row(sheet.row_count() - 1)) {
        cell2type<QString>(cell);
        cell2type<double>(cell);
        cell2type<qint64>(cell);
    }
}

} // namespace

/// Stands in for libgsf's function, which it calls.
extern "C" GsfInfile* gsf_infile_msole_new(GsfInput* source, GError** err)
{
    using Open = GsfInfile* (*)(GsfInput*, GError**);
    static const auto open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "gsf_infile_msole_new"));
    GsfInfile* file = open(source, err);
    if (file) {
        ++open_ole_files;
        g_object_weak_ref(
            G_OBJECT(file), [](gpointer, GObject*) { --open_ole_files; }, nullptr);
    }
    return file;
}

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size)
{
    constexpr int max_sheets = 8;
    try {
        const auto book = Workbook::from_bytes(to_file({data, int(size)}), CodePage::DeclaredOrGbk);
        for (int index = 0; index < std::min(book.sheet_count(), max_sheets); ++index)
            convert_last_row(book.sheet(index));
    } catch (const Error&) { // a refusal is a right answer; any other exception is a finding
    }
    if (open_ole_files != 0) {
        std::fputs("An OLE2 file was never released.\n", stderr);
        std::abort();
    }
    return 0;
}
