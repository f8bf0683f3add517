/*
 * Builds zip files in memory for the tests: xlsx_package() lays out the XML of a workbook with one
 * sheet, and zipped() packs such a map of paths and contents with libgsf.
 */
#include "workbook/package.h"

#include <gsf/gsf.h>

namespace velmo {

Package xlsx_package(const QByteArray& rows, const QByteArray& shared_strings)
{
    // The arguments go in unescaped, so a test can pass broken XML. The sheet is found through
    // r:id '1', whose target is relative to xl/.
    return {{"xl/workbook.xml", "<workbook xmlns:r='r'><sheets><sheet name='表' r:id='1'/></sheets>"
                                "</workbook>"},
            {"xl/_rels/workbook.xml.rels",
             "<Relationships><Relationship Id='1' Type='http://x/worksheet' Target='sheet.xml'/>"
             "</Relationships>"},
            {"xl/sharedStrings.xml", "<sst>" + shared_strings + "</sst>"},
            {"xl/sheet.xml", "<worksheet><sheetData>" + rows + "</sheetData></worksheet>"}};
}

QByteArray zipped(const Package& package)
{
    GsfOutput* memory = gsf_output_memory_new();
    GsfOutfile* zip = gsf_outfile_zip_new(memory, nullptr);
    for (const auto& [path, content] : package) {
        GsfOutput* file = gsf_outfile_new_child(zip, path.constData(), false);
        gsf_output_write(file, content.size(), reinterpret_cast<const guint8*>(content.data()));
        gsf_output_close(file);
        g_object_unref(file);
    }
    // Closing writes the zip's directory, so it comes before the bytes are fetched.
    gsf_output_close(GSF_OUTPUT(zip));
    g_object_unref(zip);
    const guint8* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory));
    // A copy, because data points into the memory released next.
    QByteArray bytes(reinterpret_cast<const char*>(data), int(gsf_output_size(memory)));
    g_object_unref(memory);
    return bytes;
}

} // namespace velmo
