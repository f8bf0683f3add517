#pragma once

#include "core/decimal.h"
#include "core/value.h"

#include <QString>

#include <array>
#include <span>
#include <variant>
#include <vector>

namespace velmo {

/// One goods line, ready for calculation.
struct InvoiceRow
{
    qint64 id = 0;
    QString djh;    ///< document number
    QString gfmc;   ///< buyer: name
    QString gfsh;   ///< buyer: tax number
    QString gfdzdh; ///< buyer: address and phone
    QString gfyhzh; ///< buyer: bank and account
    QString bz;     ///< remark
    qint64 xh = 0;  ///< line number in the document; a discount counts as a line
    QString email;
    QString spbmjc;   ///< short name of the classification code
    QString spmc;     ///< goods name
    QString ggxh;     ///< model
    QString jldw;     ///< unit
    QString spbm;     ///< classification code, 19 digits
    QString syyhzcbz; ///< preferential-policy flag
    QString lslbz;    ///< zero-rate flag
    QString yhzcsm;   ///< preferential-policy text
    Decimal sl;       ///< quantity
    Decimal hsdj;     ///< unit price with tax
    Decimal slv;      ///< tax rate
    Decimal kce;      ///< deduction
    Decimal dj;       ///< unit price
    Decimal je;       ///< amount
    Decimal se;       ///< tax
    Decimal hsje;     ///< amount with tax
    Decimal zk;       ///< discount
    Decimal hszk;     ///< discount with tax
    Decimal zklv;     ///< discount rate
};

using InvoiceRows = std::vector<InvoiceRow>;

/// The fields of a goods line. The order is that of the columns of `main` and `shadow`.
// clang-format off
enum class Field {
    id, djh, gfmc, gfsh, gfdzdh, gfyhzh, bz, xh, email,
    spbmjc, spmc, ggxh, jldw, spbm, syyhzcbz, lslbz, yhzcsm,
    sl, hsdj, slv, kce, dj, je, se, hsje, zk, hszk, zklv,
};
// clang-format on

struct FieldInfo
{
    Field field;
    const char* name;
    const char* title;
    std::variant<qint64 InvoiceRow::*, QString InvoiceRow::*, Decimal InvoiceRow::*> member;
    const char* declaration; ///< of the column in `main` and `shadow`

    constexpr int column() const { return int(field); }
    constexpr bool is_text() const { return std::holds_alternative<QString InvoiceRow::*>(member); }
    constexpr bool is_decimal() const
    {
        return std::holds_alternative<Decimal InvoiceRow::*>(member);
    }
};

/// The one table of the fields, for the readers, the view, SQL and the clipboard.
inline constexpr std::array<FieldInfo, 28> all_fields{{
    {Field::id, "id", "id", &InvoiceRow::id, "INTEGER"},
    {Field::djh, "djh", "单据号", &InvoiceRow::djh, "VARCHAR(8) DEFAULT(1)"},
    {Field::gfmc, "gfmc", "购方名称", &InvoiceRow::gfmc, "VARCHAR(100) DEFAULT('')"},
    {Field::gfsh, "gfsh", "购方税号", &InvoiceRow::gfsh, "VARCHAR(20) DEFAULT('')"},
    {Field::gfdzdh, "gfdzdh", "购方地址电话", &InvoiceRow::gfdzdh, "VARCHAR(100) DEFAULT('')"},
    {Field::gfyhzh, "gfyhzh", "购方银行账号", &InvoiceRow::gfyhzh, "VARCHAR(100) DEFAULT('')"},
    {Field::bz, "bz", "备注", &InvoiceRow::bz, "VARCHAR(230) DEFAULT('')"},
    {Field::xh, "xh", "序号", &InvoiceRow::xh, "INT"},
    {Field::email, "email", "邮箱", &InvoiceRow::email, "VARCHAR(100) DEFAULT('')"},
    {Field::spbmjc, "spbmjc", "商品编码简称", &InvoiceRow::spbmjc, "VARCHAR(100) DEFAULT('')"},
    {Field::spmc, "spmc", "商品名称", &InvoiceRow::spmc, "VARCHAR(100) DEFAULT('')"},
    {Field::ggxh, "ggxh", "规格型号", &InvoiceRow::ggxh, "VARCHAR(40) DEFAULT('')"},
    {Field::jldw, "jldw", "计量单位", &InvoiceRow::jldw, "VARCHAR(32) DEFAULT('')"},
    {Field::spbm, "spbm", "商品编码", &InvoiceRow::spbm, "VARCHAR(19) DEFAULT('')"},
    {Field::syyhzcbz, "syyhzcbz", "优惠政策标识", &InvoiceRow::syyhzcbz, "INT DEFAULT('')"},
    {Field::lslbz, "lslbz", "零税率标识", &InvoiceRow::lslbz, "VARCHAR(1) DEFAULT('')"},
    {Field::yhzcsm, "yhzcsm", "优惠政策说明", &InvoiceRow::yhzcsm, "VARCHAR(50) DEFAULT('')"},
    {Field::sl, "sl", "数量", &InvoiceRow::sl, "DECIMAL(30,18)"},
    {Field::hsdj, "hsdj", "含税单价", &InvoiceRow::hsdj, "DECIMAL(30,18)"},
    {Field::slv, "slv", "税率", &InvoiceRow::slv, "DECIMAL(3,3)"},
    {Field::kce, "kce", "扣除额", &InvoiceRow::kce, "DECIMAL(14,2)"},
    {Field::dj, "dj", "单价", &InvoiceRow::dj, "VARCHAR(50)"},
    {Field::je, "je", "金额", &InvoiceRow::je, "DECIMAL(14,2)"},
    {Field::se, "se", "税额", &InvoiceRow::se, "DECIMAL(14,2)"},
    {Field::hsje, "hsje", "含税金额", &InvoiceRow::hsje, "DECIMAL(14,2)"},
    {Field::zk, "zk", "折扣", &InvoiceRow::zk, "DECIMAL(30,18)"},
    {Field::hszk, "hszk", "含税折扣", &InvoiceRow::hszk, "DECIMAL(14,2) DEFAULT(0)"},
    {Field::zklv, "zklv", "折扣率", &InvoiceRow::zklv, "DECIMAL(3,3) DEFAULT(0)"},
}};

/// Every field but `id`.
inline constexpr std::span<const FieldInfo> data_fields = std::span(all_fields).subspan(1);

inline constexpr std::array buyer_fields{Field::gfmc, Field::gfsh, Field::gfdzdh, Field::gfyhzh};

/// The fields' names as an SQL column list.
QString column_list(std::span<const FieldInfo> fields);

constexpr const FieldInfo& field_info(Field field)
{
    return all_fields[std::size_t(field)];
}

/// A goods line as the table holds it: a number may still be a double, a text or blank.
struct StoredRow
{
    Value& operator[](Field field) { return values[std::size_t(field)]; }
    const Value& operator[](Field field) const { return values[std::size_t(field)]; }
    QString text(Field field) const { return to_text((*this)[field]); }
    bool operator==(const StoredRow&) const = default;

    std::array<Value, all_fields.size()> values;
};

using StoredRows = std::vector<StoredRow>;

/// Reads the numbers by text2decimal(). An `id` or `xh` that is no integer becomes 0.
InvoiceRow to_invoice_row(const StoredRow& stored);

/// Sets one field as to_invoice_row() does.
void set_field(InvoiceRow& row, const FieldInfo& info, const Value& value);

/// Gives the numbers their standard text. An `id` of 0 becomes NULL: the table then assigns one.
StoredRow to_stored_row(const InvoiceRow& row);

/// The documents of a list: each is a run of consecutive rows with one `djh`, and one invoice.
template <typename Row>
std::vector<std::span<Row>> document_runs(std::span<Row> rows)
{
    std::vector<std::span<Row>> runs;
    for (std::size_t begin = 0, end = 1; end <= rows.size(); ++end) {
        if (end == rows.size() || rows[end].djh != rows[begin].djh) {
            runs.push_back(rows.subspan(begin, end - begin));
            begin = end;
        }
    }
    return runs;
}

using DocumentRun = std::span<const InvoiceRow>;

} // namespace velmo
