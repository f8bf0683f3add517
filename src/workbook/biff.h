#pragma once

#include <QtGlobal>

/// The vocabulary of the .xls format, as [MS-XLS] names it. A file is a sequence of records: first
/// those of the whole workbook, then those of each sheet, every such substream from Bof to Eof.
namespace velmo::workbook::biff {

enum class Record : quint16 {
    Formula = 0x0006,
    Eof = 0x000A,
    FilePass = 0x002F,
    Font = 0x0031,
    Continue = 0x003C,
    Window1 = 0x003D,
    CodePage = 0x0042,
    BoundSheet = 0x0085,
    MulRk = 0x00BD,
    RString = 0x00D6,
    Xf = 0x00E0,
    Sst = 0x00FC,
    LabelSst = 0x00FD,
    Dimensions = 0x0200,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    Formula3 = 0x0206, ///< the ids of older versions, which some writers keep
    Formula4 = 0x0406,
    String = 0x0207,
    Array = 0x0221,
    Table = 0x0236,
    Window2 = 0x023E,
    Rk = 0x027E,
    Style = 0x0293,
    SharedFormula = 0x04BC,
    Bof = 0x0809,
};

inline constexpr int header_size = 4;
inline constexpr int max_record_size = 8224;

// In a Bof record.
inline constexpr quint16 version5 = 0x0500; ///< Excel 5 and 95
inline constexpr quint16 version8 = 0x0600; ///< Excel 97 and later
inline constexpr quint16 globals_substream = 0x0005;
inline constexpr quint16 worksheet_substream = 0x0010;

// In a BoundSheet record.
inline constexpr quint8 worksheet_type = 0;

inline constexpr quint16 utf16_code_page = 1200;

// The flags of a string.
inline constexpr quint8 wide_characters = 0x01; ///< UTF-16; otherwise Latin-1
inline constexpr quint8 has_phonetics = 0x04;
inline constexpr quint8 has_format_runs = 0x08;

} // namespace velmo::workbook::biff
