#pragma once

#include "workbook/container.h"
#include "workbook/workbook.h"

namespace velmo::workbook {

/// What stands behind a Workbook: an opened file of one format.
class FormatReader
{
public:
    virtual ~FormatReader() = default;

    virtual QStringList sheet_names() const = 0;
    virtual Sheet read_sheet(int index) const = 0;
};

/// `stream` is the sequence of BIFF records, out of its container.
std::unique_ptr<FormatReader> open_xls(const Stream& stream, CodePage code_page);

std::unique_ptr<FormatReader> open_xlsx(const QByteArray& bytes);

} // namespace velmo::workbook
