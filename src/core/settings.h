#pragma once

#include "core/product.h"

#include <QString>

namespace velmo {

enum class IssuingProgram {
    Hangxin, ///< 航信
    Baiwang, ///< 百望
    Ukey,
};

enum class InvoiceKind {
    Paper,      ///< 专普: special and ordinary invoices
    Purchase,   ///< 收购
    Electronic, ///< 电子
};

/// Whether the list's prices and amounts include tax.
enum class PriceType {
    WithTax,    ///< 含税
    WithoutTax, ///< 不含税
};

/// Where the unit price without tax comes from.
enum class PriceMethod {
    FromAmount,       ///< 数量金额
    FromPriceWithTax, ///< 含税倒算
};

/// How a line that is too large for one invoice is cut.
enum class SplitMode {
    WholeQuantity,   ///< 数量取整, and 原数模式
    DecimalQuantity, ///< 数量模式
    UnitPrice,       ///< 单价模式
};

/// Whether the name is one of those that stand in for a seller who was never set up.
inline bool is_placeholder_seller(const QString& name)
{
    return name.isEmpty() || name == "地球科技" || name == "宇宙银行";
}

/// The invoicing settings, with the defaults of a new installation. A job gets its own copy.
struct Settings
{
    QString soft_name = my_soft_name;
    QString soft_qq;

    IssuingProgram kprj = IssuingProgram::Hangxin;
    InvoiceKind kplx = InvoiceKind::Paper;
    PriceType djlx = PriceType::WithTax;
    PriceMethod djsf = PriceMethod::FromAmount;
    QString spbm_bbh = "39.0"; ///< version of the classification table
    bool keep_djsl = true;     ///< write quantity and unit price to the files

    // Drawer, payee and reviewer. Nobody is a single blank.
    QString kpr = " ";
    QString skr = " ";
    QString fhr = " ";

    bool is_cflj = true;     ///< split and fill invoices
    double fp_bb = 10;       ///< limit of one invoice, in 10,000 yuan
    double fp_low_per = 95;  ///< an invoice is full from this percentage of the limit on
    double fp_up_per = 100;  ///< and never passes this one
    int cflj_max_row = 2000; ///< lines of one invoice
    SplitMode cflj_mode = SplitMode::WholeQuantity;
    bool is_small_no_chaifen = false; ///< 原数模式: a line that fits a new invoice is not cut

    bool is_djhb = false; ///< merge identical goods
    int hbsw = 8;         ///< places to which their prices must agree

    bool is_match_gfxx = false; ///< complete buyers from the customer library
    bool is_match_spbm = false; ///< complete goods from the product library
    bool is_no_oil = true;      ///< the seller may not invoice refined oil

    QString current_gfmc = "A"; ///< default buyer
    QString current_xfmc = "B"; ///< seller, followed by its details from the customer library
    QString xfmc = "B";
    QString xfsh;
    QString xfdzdh;
    QString xfyhzh;

    QString smart_spbm_username;
    QString smart_spbm_password;

    /// The purchase-invoice flag of the import files.
    QString sgbz() const
    {
        if (kplx != InvoiceKind::Purchase)
            return "0";
        return kprj == IssuingProgram::Ukey ? "02" : "1";
    }

    /// The most that one invoice may amount to without tax, in yuan.
    double fp_up() const
    {
        return fp_up_per == 100 ? fp_bb * 10000 - 0.01 : fp_bb * 10000 * fp_up_per / 100;
    }
};

} // namespace velmo
