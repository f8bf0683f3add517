#include "core/goods_table.h"
#include "core/schema.h"
#include "pipeline/arithmetic/fapiao.h"
#include "pipeline/import/import_job.h"
#include "pipeline/organize/organize.h"
#include "pipeline/split/open_invoice.h"
#include "pipeline/totals.h"
#include "support/goods_lists.h"
#include "support/line_text.h"
#include "support/testing.h"

#include <map>
#include <optional>
#include <random>
#include <tuple>

// Random lists under random settings, for what must hold whatever is cut and how.

namespace velmo::fapiao {
namespace {

class Dice
{
public:
    explicit Dice(unsigned seed = 20'240'229)
        : m_engine(seed)
    {
    }

    int below(int limit) { return int(m_engine() % limit); }

    QString one_of(const QStringList& choices) { return choices[below(choices.size())]; }

    /// A positive number below 10^`digits`, with up to `places` decimals.
    QString number(int digits, int places)
    {
        QString text = QString::number(1 + below(9));
        const int decimals = below(places + 1);
        for (int count = below(digits + decimals); count > 0; --count)
            text += QString::number(below(10));
        return Decimal(text + "E-" + QString::number(decimals)).plain_text();
    }

private:
    std::mt19937 m_engine;
};

QString random_choices(Dice& dice)
{
    return QStringList{dice.one_of({"航信", "百望", "Ukey", "百望 电子", "收购"}),
                       dice.one_of({"", "含税倒算", "不含税", "不含税"}),
                       dice.one_of({"", "原数模式", "数量模式", "单价模式"}),
                       dice.one_of({"bb=1", "bb=10", "bb=10", "bb=100"}),
                       dice.one_of({"low=0", "low=90", "low=95", "low=99.99", "low=100"}),
                       dice.one_of({"up=100", "up=100", "up=99", "up=90", "up=33.33"}),
                       dice.one_of({"rows=2", "rows=3", "rows=8", "rows=2000"})}
        .join(' ');
}

/// Each line has its index for a name.
QString random_list(Dice& dice, PriceType djlx)
{
    const QString prefix = djlx == PriceType::WithTax ? "hs" : "";
    QStringList lines;
    for (int buyer = 0; lines.size() < 12; buyer += dice.below(6) == 0) {
        const QString sl = dice.one_of({dice.number(2, 0), dice.number(3, 3)});
        const QString price = dice.one_of({dice.number(4, 4), dice.number(6, 2), "99000", "1000"});
        if (const Decimal amount = Decimal(sl) * Decimal(price); amount < 1 || amount > 1'000'000)
            continue;
        const QString discount = dice.one_of({"", "", "zk=0.03", "zk=0.5", "zklv=0.1", "zklv=1",
                                              "zklv=0.999", "zklv=0." + dice.number(3, 0)});
        lines << QString("gfmc=%1 spmc=%2 sl=%3 %4dj=%5 slv=%6 %7")
                     .arg(QString::number(buyer), QString::number(lines.size()), sl, prefix, price,
                          dice.one_of({"0", "0.03", "0.13"}), discount);
    }
    return lines.join(" | ");
}

void expect_sound_invoice(DocumentRun invoice, const Settings& settings)
{
    Decimal total;
    Decimal billed;
    qint64 next_xh = 1;
    for (const InvoiceRow& row : invoice) {
        EXPECT_EQ(row.gfmc, invoice.front().gfmc);
        EXPECT_EQ(row.xh, next_xh);
        EXPECT_GT(my_round(row.je), 0);
        EXPECT_GT(row.sl, 0);
        EXPECT_GE(row.zk, 0);
        EXPECT_LE(my_round(row.zk), my_round(row.je));
        next_xh += row.zk.is_zero() ? 1 : 2;
        total += row.je - row.zk;
        billed += my_round(row.je) - my_round(row.zk);
    }
    EXPECT_LE(std::max(my_round(total), billed), my_round(invoice_bounds(settings).fpsx));
    if (settings.kplx != InvoiceKind::Purchase) {
        EXPECT_LE(next_xh - 1, settings.cflj_max_row);
    }
}

void expect_amounts_conserved(const InvoiceRows& lines, const InvoiceRows& rows, PriceType djlx)
{
    const auto amount = djlx == PriceType::WithTax ? &InvoiceRow::hsje : &InvoiceRow::je;
    auto row = rows.begin();
    for (const InvoiceRow& line : lines) {
        Decimal total;
        int parts = 0;
        for (; row != rows.end() && row->spmc == line.spmc; ++row, ++parts)
            total += (*row).*amount;
        EXPECT_GT(parts, 0) << "line " << line.spmc;
        EXPECT_LE((total - line.*amount).abs(), parts * 0.01_d) << "line " << line.spmc;
    }
    EXPECT_TRUE(row == rows.end());
}

TEST(Split, RandomListsGiveSoundInvoices)
{
    Dice dice;
    for (int round = 0; round < 1000 && !HasFailure(); ++round) {
        const QString choices = random_choices(dice);
        const Settings settings = settings_of(choices);
        const QString list = random_list(dice, settings.djlx);
        SCOPED_TRACE((choices + ": " + list).toStdString());

        const InvoiceRows lines = calculate(stored_lines(list), settings);
        const InvoiceRows rows = chaifen(lines, settings);

        expect_amounts_conserved(lines, rows, settings.djlx);
        EXPECT_EQ(rows.back().id, std::ssize(rows));
        int number = 0;
        for (const DocumentRun invoice : document_runs(std::span(rows))) {
            EXPECT_EQ(invoice.front().djh, QString::number(++number));
            expect_sound_invoice(invoice, settings);
        }
    }
}

/// Settings under which the parts fill their invoices to the last cent, most often with the amounts
/// of 航信 without tax, which are not rounded.
QString full_invoice_choices(Dice& dice)
{
    return QStringList{
        dice.one_of({"航信", "航信", "航信", "百望", "Ukey"}),
        dice.one_of({"", "含税倒算", "不含税", "不含税", "不含税"}),
        dice.one_of({"", "原数模式", "数量模式", "数量模式", "数量模式", "单价模式"}),
        dice.one_of({"bb=10", "bb=10", "bb=1"}),
        dice.one_of({"low=95", "low=100", "low=100", "low=100"}),
        dice.one_of({"up=100", "up=100", "up=100", "up=99.99"}),
        dice.one_of({"rows=2", "rows=2000"})}
        .join(' ');
}

/// Two to four lines that each fill one or two invoices, with decimal quantities. Many of their
/// amounts end in half a cent, and the part that fills an invoice leaves such a rest.
QString full_invoice_list(Dice& dice, PriceType djlx)
{
    const QString prefix = djlx == PriceType::WithTax ? "hs" : "";
    QStringList lines;
    for (int count = 2 + dice.below(3); lines.size() < count;) {
        const int decimals = dice.below(100);
        const QString sl = QString("%1.%2")
                               .arg(1 + dice.below(3))
                               .arg(dice.below(2) ? decimals : 1 + decimals % 9);
        const int last_digit = dice.below(2) ? 5 : dice.below(10);
        const QString price = QString("%1.%2")
                                  .arg(40'000 + dice.below(60'000))
                                  .arg(10 * dice.below(10) + last_digit, 2, 10, QChar('0'));
        lines << QString("spmc=%1 sl=%2 %3dj=%4 slv=%5 %6")
                     .arg(QString::number(lines.size()), sl, prefix, price,
                          dice.one_of({"0.13", "0.03"}),
                          dice.one_of({"", "", "", "zk=0.5", "zklv=0.0" + dice.number(2, 0)}));
    }
    return lines.join(" | ");
}

/// Settings under which a line can fill its invoices to the last cent of their bound.
QString cut_rest_choices(Dice& dice)
{
    return QStringList{
        dice.one_of({"航信", "百望", "Ukey", "百望 电子", "航信 收购"}),
        dice.one_of({"", "含税倒算", "不含税"}),
        dice.one_of({"", "原数模式", "数量模式", "单价模式"}),
        dice.one_of({"bb=100 low=95 up=90", "bb=100 low=90 up=100", "bb=1000 low=95 up=100",
                     "bb=10 low=95 up=100", "bb=1 low=99.99 up=33.33"}),
        dice.one_of({"rows=2", "rows=100", "rows=2000"})}
        .join(' ');
}

/// A line as the list gives it: its quantity, amount, discount and tax rate.
struct GivenLine
{
    Decimal sl;
    Decimal amount; ///< with tax where the prices are
    Decimal discount;
    Decimal slv;
};

/// The line of the list whose net amount is `net` after a discount of `zk`.
std::pair<QString, GivenLine> given_line(const Settings& settings, const Decimal& net,
                                         const Decimal& zk, const Decimal& slv, const Decimal& sl)
{
    // With tax, the calculation divides both by 1 + rate, which may turn a cent either way.
    const bool is_with_tax = settings.djlx == PriceType::WithTax;
    const GivenLine line{sl, is_with_tax ? my_round((net + zk) * (1 + slv)) : net + zk,
                         is_with_tax ? my_round(zk * (1 + slv)) : zk, slv};
    const QString prefix = is_with_tax ? "hs" : "";
    return {QString("spmc=0 sl=%1 %2je=%3 %2zk=%4 slv=%5")
                .arg(sl.text(), prefix, line.amount.text(), line.discount.text(), slv.text()),
            line};
}

/// A line whose net amount is one to four full invoices to the cent, with a discount of one to
/// five cents: the parts leave a rest of these cents alone.
std::pair<QString, GivenLine> cut_rest_line(Dice& dice, const Settings& settings)
{
    const Decimal full = invoice_bounds(settings).fpsx.rounded(2, Rounding::Down);
    const Decimal net = full * (1 + dice.below(4));
    const Decimal zk = Decimal(1 + dice.below(5)) / 100;
    const Decimal slv(dice.one_of({"0", "0", "0.03", "0.13"}));
    const Decimal sl(dice.one_of({"1", "5", "12", dice.number(1, 3)}));
    return given_line(settings, net, zk, slv, sl);
}

/// Settings whose upper bound is a trace under a cent as a double, or a whole number of yuan that
/// the unrounded parts of 航信 pass by a fraction of a cent.
QString bound_rest_choices(Dice& dice)
{
    return QStringList{
        dice.one_of({"航信", "航信", "百望", "Ukey", "百望 电子", "航信 收购"}),
        dice.one_of({"", "含税倒算", "不含税", "不含税"}),
        dice.one_of({"", "原数模式", "数量模式", "单价模式"}),
        dice.one_of({"bb=10 low=99.99 up=33.33", "bb=3 low=99 up=41.41", "bb=100 low=100 up=38.12",
                     "bb=1 low=90 up=71.24", "bb=10 low=95 up=90", "bb=1000 low=100 up=36.07",
                     "bb=10 low=90 up=90"}),
        dice.one_of({"rows=1", "rows=2", "rows=3", "rows=100", "rows=2000"})}
        .join(' ');
}

/// A line of up to thirteen full invoices, billed to the bound in cents or to the cent below it,
/// with a discount of a few cents, often at a unit price above the bound.
std::pair<QString, GivenLine> bound_rest_line(Dice& dice, const Settings& settings)
{
    const Decimal fpsx = invoice_bounds(settings).fpsx;
    const Decimal full = dice.below(2) ? my_round(fpsx) : fpsx.rounded(2, Rounding::Down);
    const Decimal net = full * (1 + dice.below(13));
    const Decimal zk = Decimal(1 + dice.below(5)) / 100;
    const Decimal slv(dice.one_of({"0", "0.03", "0.13"}));
    const Decimal sl(dice.one_of({"1", "3", "5", "12", dice.number(1, 3)}));
    return given_line(settings, net, zk, slv, sl);
}

/// Settings without tax, in the quantity modes, whose parts of a fraction of a unit rarely bill
/// their bound to the cent.
QString worth_rest_choices(Dice& dice)
{
    return QStringList{
        dice.one_of({"航信", "百望", "Ukey", "百望 电子", "航信 电子", "航信 收购"}), "不含税",
        dice.one_of({"", "原数模式", "数量模式", "数量模式"}),
        dice.one_of({"bb=10 low=100 up=100", "bb=1 low=99.99 up=75", "bb=1 low=100 up=90",
                     "bb=10 low=95 up=100", "bb=100 low=90 up=100", "bb=10 low=99.99 up=33.33"}),
        dice.one_of({"rows=1", "rows=8", "rows=100", "rows=2000"})}
        .join(' ');
}

/// A line worth one to thirteen full invoices and one to five cents, with a discount of one to five
/// cents, at a unit price above the bound. Each part is a fraction of a unit priced by its
/// quantity, and their rounding leaves cents in the amount that the quantity no longer holds.
std::pair<QString, GivenLine> worth_rest_line(Dice& dice, const Settings& settings)
{
    const Decimal fpsx = invoice_bounds(settings).fpsx;
    const Decimal amount =
        fpsx.rounded(2, Rounding::Down) * (1 + dice.below(13)) + Decimal(1 + dice.below(5)) / 100;
    const Decimal zk = Decimal(1 + dice.below(5)) / 100;
    const Decimal slv(dice.one_of({"0", "0.03", "0.13"}));
    // From half a unit up to 12, and fewer units than the amount holds bounds.
    const Decimal least("0.5");
    const Decimal most = std::min(Decimal(12), amount / fpsx);
    const Decimal sl =
        (least + (most - least) * dice.below(1000) / 1000).rounded(3, Rounding::Down);
    return given_line(settings, amount - zk, zk, slv, sl);
}

/// The value of the field `name` in a line of the notation.
Decimal given_value(const QString& line, const QString& name)
{
    for (const QString& word : line.split(' ')) {
        if (word.startsWith(name + '='))
            return Decimal(word.section('=', 1));
    }
    throw Error("no " + name + " in " + line);
}

/// What the rows of one line add up to, with tax where the prices are.
struct LineTotals
{
    Decimal sl;
    Decimal amount;
    Decimal discount;
    Decimal billed; ///< what the invoices bill of it without tax, in cents line by line
};

LineTotals totals_of(const InvoiceRows& rows, PriceType djlx)
{
    const bool is_with_tax = djlx == PriceType::WithTax;
    LineTotals totals;
    for (const InvoiceRow& row : rows) {
        totals.sl += row.sl;
        totals.amount += is_with_tax ? row.hsje : row.je;
        totals.discount += is_with_tax ? row.hszk : row.zk;
        totals.billed += my_round(row.je) - my_round(row.zk);
    }
    return totals;
}

/// The organizing pass, with table `main` as it holds the rows: amounts as doubles, which an
/// issuing program rounds to cents line by line.
class StoredInvoices : public testing::Test
{
protected:
    StoredInvoices()
    {
        database_init();
        list_codes();
    }

    /// Imports the list from a workbook; gives the message of a stop, or nothing.
    QString import(const QString& list)
    {
        write_full_template(list);
        return message_of(read_data_to_db(settings, {}, {}));
    }

    /// Organizes the list as it stands in `main`, with a valid code on every line.
    QString organize(QString list)
    {
        const QString code = QString(" spbm=") + paper_code;
        list.replace(" | ", code + " | ") += code;
        {
            Database database;
            replace_main(database, stored_lines(list));
        }
        return message_of(organize_data(settings, {}, {}));
    }

    /// Each invoice of `main` within the upper bound, and billing something if it holds a part of a
    /// cut line; each row whole and with a quantity that it can show.
    void expect_sound_table()
    {
        Database database;
        const InvoiceRows rows = read_invoice_rows(database);
        std::map<QString, int> rows_of_line; // each line of the lists has a name of its own
        for (const InvoiceRow& row : rows)
            ++rows_of_line[row.spmc];

        const Decimal fpsx = my_round(invoice_bounds(settings).fpsx);
        for (const DocumentRun invoice : document_runs(std::span(rows))) {
            Decimal billed;
            bool holds_a_part = false;
            for (const InvoiceRow& row : invoice) {
                billed += my_round(row.je) - my_round(row.zk);
                holds_a_part = holds_a_part || rows_of_line[row.spmc] > 1;
                EXPECT_EQ(row.hsje, my_round(row.je) + row.se) << "row " << row.id;
                // A quantity worth less than a cent is none that an invoice could show.
                EXPECT_TRUE(row.sl.is_zero() || my_round(row.sl * row.dj).abs() > 0)
                    << "row " << row.id << " of " << row.sl.text() << " at " << row.dj.text();
            }
            EXPECT_LE(billed, fpsx) << "invoice " << invoice.front().djh;
            // A list may give a line that bills nothing; a cut line must not leave one.
            if (holds_a_part) {
                EXPECT_GT(billed, 0) << "invoice " << invoice.front().djh;
            }
        }
        EXPECT_FALSE(exam_fpsx(database, settings)); // as the window and the output check it
    }

    /// The rows of the list's one line add up to the quantity, amount and discount that it gave,
    /// but for the rounding of each part: no part of its discount is lost.
    void expect_whole_line(const GivenLine& line)
    {
        Database database;
        const InvoiceRows rows = read_invoice_rows(database);
        const LineTotals totals = totals_of(rows, settings.djlx);
        if (settings.cflj_mode == SplitMode::UnitPrice) { // each part shows the whole quantity
            for (const InvoiceRow& row : rows)
                EXPECT_EQ(my_round(row.sl, 8), line.sl) << "row " << row.id;
        } else { // what the quantity is worth, to the cent
            EXPECT_EQ(my_round(totals.sl * rows.front().dj), my_round(line.sl * rows.front().dj));
        }
        const Decimal rounding = std::ssize(rows) * 0.01_d;
        EXPECT_LE((totals.amount - line.amount).abs(), rounding);
        EXPECT_GE(totals.discount, line.discount);
        EXPECT_LE(totals.discount, line.discount + rounding);
    }

    /// Where the list leaves the last invoice more than it may bill, no last part could take the
    /// rest alone. If the part that fills it left a quantity worth less than a cent and a discount
    /// that takes all of its amount, which alone would bill nothing, that rest went with the part:
    /// then the last row holds all that the list left, in cents, so that the move changed nothing
    /// of what the line bills. Gives whether the list came to that.
    bool expect_moved_rest_whole(const GivenLine& line)
    {
        Database database;
        const InvoiceRows rows = read_invoice_rows(database);
        if (rows.size() < 2 || rows.back().djh != QString::number(std::ssize(rows)))
            return false; // not one part on each invoice

        const bool is_with_tax = settings.djlx == PriceType::WithTax;
        const auto amount = is_with_tax ? &InvoiceRow::hsje : &InvoiceRow::je;
        const auto discount = is_with_tax ? &InvoiceRow::hszk : &InvoiceRow::zk;
        // 航信 keeps amounts unrounded, and so does its remainder.
        const auto as_kept = [&](const Decimal& value) {
            return settings.kprj == IssuingProgram::Hangxin ? value : my_round(value);
        };
        // What the list gives, without tax as the invoice's bound counts it.
        Decimal je_left = is_with_tax ? as_kept(line.amount / (1 + line.slv)) : line.amount;
        Decimal zk_left = is_with_tax ? my_round(line.discount / (1 + line.slv)) : line.discount;
        Decimal amount_left = line.amount;
        Decimal discount_left = line.discount;
        Decimal sl_left = line.sl;
        for (const InvoiceRow& row : std::span(rows).first(rows.size() - 1)) {
            je_left -= as_kept(row.je);
            zk_left -= my_round(row.zk);
            amount_left -= as_kept(row.*amount);
            discount_left -= my_round(row.*discount);
            sl_left -= row.sl;
        }
        if (je_left - zk_left < invoice_bounds(settings).fpsx)
            return false; // a last part could hold it

        const InvoiceRow& filling = rows.front();
        const Decimal rest = my_round(amount_left - as_kept(filling.*amount));
        const Decimal rest_discount = my_round(discount_left) - my_round(filling.*discount);
        const bool keeps_quantity = settings.cflj_mode == SplitMode::UnitPrice;
        if (rest_discount <= 0 || rest_discount < rest
            || (!keeps_quantity && !my_round((sl_left - filling.sl) * filling.dj).is_zero()))
            return false;

        const InvoiceRow& last = rows.back();
        EXPECT_EQ(my_round(last.*amount), my_round(amount_left)) << "the amount of the moved rest";
        EXPECT_EQ(my_round(last.*discount), my_round(discount_left))
            << "the discount of the moved rest";
        return true;
    }

    /// Imports the list under the choices; gives the rows of `main` once they are checked.
    InvoiceRows import_soundly(const char* choices, const char* list)
    {
        settings = settings_of(choices);
        EXPECT_EQ(import(list), "");
        expect_sound_table();
        Database database;
        return read_invoice_rows(database);
    }

    static QString result_like(const QString& pattern)
    {
        Database database;
        return written_like(pattern, read_stored_rows(database));
    }

    static QString message_of(const WorkerReport& outcome)
    {
        return outcome.code == ReportCode::Finished ? QString() : outcome.text;
    }

    Settings settings;
};

TEST_F(StoredInvoices, StayWithinTheirBoundInCents)
{
    // Cut on exact decimals, invoice 2 held 44531.885 and 55468.105 less a trace, which the table
    // stores as doubles that round to 44531.89 and 55468.11: 100000.00 in all.
    settings = settings_of("航信 不含税 数量模式 bb=10 low=100 up=100 rows=2000");
    EXPECT_EQ(import("spmc=甲货 sl=1.7 dj=85018.75 | spmc=乙货 sl=2.96 dj=47150.03"), "");
    expect_sound_table();
    // The second part of 乙货 now fills invoice 2 up to 99999.99 as billed.
    EXPECT_EQ(result_like("djh=1 | djh=2 je=44531.885 | djh=2 | djh=3"),
              "djh=1 | djh=2 je=44531.885 | djh=2 | djh=3");
    Database database;
    const InvoiceRows rows = read_invoice_rows(database);
    EXPECT_EQ(my_round(rows.at(1).je) + my_round(rows.at(2).je), 99999.99_d);
}

TEST_F(StoredInvoices, TheLastCentOfALineEndsOnAnInvoiceThatBillsIt)
{
    // Each line nets a whole number of full invoices. The parts fill them and leave a cent with
    // the line's cent of discount, and a quantity of 1.5E-18 or 1.8E-13 units: alone, that would
    // bill 0.00. The bound is on the net amount, so the last part takes it and fills the last
    // invoice with the whole rest of the line.
    const struct
    {
        const char *choices, *line;
        Decimal sl, hsje;
        const char* last_row;
    } cases[] = {
        {"百望 含税倒算 bb=100 low=95 up=90 rows=100", "sl=5 hsje=18000000.01", 5, 18000000.01_d,
         "djh=20 je=900000.01 se=0 hsje=900000.01 zk=0.01 hszk=0.01"},
        {"百望 bb=100 low=95 up=90 rows=100", "sl=5 hsje=18000000.01", 5, 18000000.01_d,
         "djh=20 je=900000.01 se=0 hsje=900000.01 zk=0.01 hszk=0.01"},
        {"Ukey 含税倒算 数量模式 bb=1 low=99.99 up=33.33 rows=2", "sl=1 hsje=23331.01", 1,
         23331.01_d, "djh=7 je=3333.01 se=0 hsje=3333.01 zk=0.01 hszk=0.01"},
        {"Ukey 数量模式 bb=1 low=99.99 up=33.33 rows=2", "sl=1 hsje=23331.01", 1, 23331.01_d,
         "djh=7 je=3333.01 se=0 hsje=3333.01 zk=0.01 hszk=0.01"},
    };
    for (const auto& [choices, line, sl, hsje, last_row] : cases) {
        SCOPED_TRACE(choices);
        settings = settings_of(choices);
        EXPECT_EQ(import(QString(line) + " hszk=0.01 slv=0"), "");
        expect_sound_table();

        Database database;
        const InvoiceRows rows = read_invoice_rows(database);
        const LineTotals totals = totals_of(rows, PriceType::WithTax);
        EXPECT_EQ(my_round(totals.sl, 8), sl);
        EXPECT_EQ(totals.amount, hsje);
        EXPECT_EQ(totals.discount, 0.01_d);
        EXPECT_GT(rows.back().sl, 0);
        EXPECT_EQ(written_like(last_row, InvoiceRows{rows.back()}), last_row);
    }
}

TEST_F(StoredInvoices, TheRestOfALineGoesWholeWithThePartBeforeIt)
{
    // Every invoice bills the bound in cents. The last part leaves a few cents with as much
    // discount, which alone would bill 0.00: the part before takes them whole, amount, discount
    // and quantity, so that the line bills what the list gives.
    const struct
    {
        const char *choices, *line;
        int invoices;
        Decimal bound, amount, discount;
        const char* last_row;
    } cases[] = {
        // The bound is 33329.99999999999 as a double; the invoices bill 33330.00.
        {"Ukey bb=10 low=99.99 up=33.33 rows=2", "sl=1 hsje=240309.33 hszk=0.03 slv=0.03", 7,
         33330.00_d, 240309.33_d, 0.03_d, "je=33330.03 hsje=34329.93 zk=0.03 hszk=0.03"},
        {"Ukey 不含税 bb=10 low=99.99 up=33.33 rows=2", "sl=1 je=233310.03 zk=0.03 slv=0.03", 7,
         33330.00_d, 233310.03_d, 0.03_d, "je=33330.03 zk=0.03 hszk=0.03"},
        // Each part of 航信 is 90000.0044, within the bound of 90000 in cents.
        {"航信 bb=10 low=95 up=90 rows=3", "sl=3 hsje=1220400.06 hszk=0.06 slv=0.13", 12,
         90000.00_d, 1220400.06_d, 0.06_d, "hsje=101700.06 zk=0.05 hszk=0.06"},
        // Each part of 0.75 units is 90000.0025: the line's last cent is left without quantity.
        {"百望 不含税 数量模式 bb=10 low=90 up=90 rows=100", "sl=3 je=360000.01 zk=0.01 slv=0", 4,
         90000.00_d, 360000.01_d, 0.01_d, "je=90000.01 zk=0.01 hszk=0.01"},
        {"Ukey 不含税 bb=1000 low=100 up=36.07 rows=1256", "sl=5 je=75747000.05 zk=0.05 slv=0", 21,
         3607000.00_d, 75747000.05_d, 0.05_d, "je=3607000.05 zk=0.05 hszk=0.05"},
    };
    for (const auto& [choices, line, invoices, bound, amount, discount, last_row] : cases) {
        SCOPED_TRACE(choices);
        const InvoiceRows rows = import_soundly(choices, line);
        EXPECT_EQ(std::ssize(rows), invoices);
        for (const InvoiceRow& row : rows)
            EXPECT_EQ(my_round(row.je) - my_round(row.zk), bound) << "row " << row.id;
        const LineTotals totals = totals_of(rows, settings.djlx);
        EXPECT_EQ(my_round(totals.sl, 8), given_value(line, "sl"));
        EXPECT_EQ(my_round(totals.amount, 8), amount);
        EXPECT_EQ(totals.discount, discount);
        EXPECT_EQ(written_like(last_row, InvoiceRows{rows.back()}), last_row);
    }
}

TEST_F(StoredInvoices, TheRestOfALineBillsWhatItsAmountStillHolds)
{
    // Each part is a fraction of a unit priced by its quantity, and their rounding leaves cents in
    // the amount that the rest's quantity, worth a cent or two, no longer holds. The rest cannot
    // join the full part before it, so it follows alone with those cents and its discount.
    const struct
    {
        const char *choices, *line;
        int invoices;
        Decimal billed;
        const char* last_row;
    } cases[] = {
        // Two parts of 99999.99 leave 0.02 of the amount, with the line's cent of discount.
        {"百望 不含税 数量模式 bb=10 low=100 up=100 rows=100", "sl=1 je=200000.00 zk=0.01 slv=0", 3,
         199999.99_d, "djh=3 je=0.02 zk=0.01"},
        {"Ukey 不含税 bb=10 low=100 up=100 rows=100", "sl=1 je=200000.00 zk=0.01 slv=0", 3,
         199999.99_d, "djh=3 je=0.02 zk=0.01"},
        // Electronic invoices go to 百望: four parts of 7500.00 leave 0.04.
        {"航信 电子 不含税 数量模式 bb=1 low=99.99 up=75 rows=1",
         "sl=2 je=30000.04 zk=0.02 slv=0.13", 5, 30000.02_d, "djh=5 je=0.04 zk=0.02"},
        // Nine parts of 9000.00 leave 0.03: the line needs a tenth invoice.
        {"百望 不含税 数量模式 bb=1 low=100 up=90 rows=8", "sl=6 je=81000.03 zk=0.02 slv=0", 10,
         81000.01_d, "djh=10 je=0.03 zk=0.02"},
        // 航信's parts of 7500.0049999… bill 7500.00 each; the rest bills the cents they leave.
        {"航信 收购 不含税 bb=1 low=99.99 up=75 rows=2000", "sl=2.012 je=30000.04 zk=0.02 slv=0.03",
         5, 30000.02_d, "djh=5 je=0.04 zk=0.02"},
    };
    for (const auto& [choices, line, invoices, billed, last_row] : cases) {
        SCOPED_TRACE(choices);
        const InvoiceRows rows = import_soundly(choices, line);
        EXPECT_EQ(rows.back().djh, QString::number(invoices));
        const LineTotals totals = totals_of(rows, settings.djlx);
        EXPECT_EQ(totals.billed, billed);
        EXPECT_EQ(my_round(totals.sl, 8), given_value(line, "sl"));
        EXPECT_EQ(totals.discount, given_value(line, "zk"));
        EXPECT_EQ(written_like(last_row, InvoiceRows{rows.back()}), QString(last_row));
    }
}

/// A random list under random settings. Each kind of list has dice of its own, so that adding a
/// kind leaves the lists of the others as they were.
struct RandomList
{
    QString choices;
    Settings settings;
    QString list;
    std::optional<GivenLine> line; ///< where the list is this one line
};

class RandomLists
{
public:
    explicit RandomLists(unsigned seed = 20'261'229)
        : m_dice(seed)
        , m_rest_dice(seed + 1)
        , m_bound_dice(seed + 2)
        , m_worth_dice(seed + 3)
    {
    }

    RandomList next(int kind)
    {
        RandomList drawn;
        drawn.choices = kind == 0   ? full_invoice_choices(m_dice)
                        : kind == 1 ? random_choices(m_dice)
                        : kind == 2 ? cut_rest_choices(m_rest_dice)
                        : kind == 3 ? bound_rest_choices(m_bound_dice)
                                    : worth_rest_choices(m_worth_dice);
        drawn.settings = settings_of(drawn.choices);
        if (kind == 2)
            std::tie(drawn.list, drawn.line) = cut_rest_line(m_rest_dice, drawn.settings);
        else if (kind == 3)
            std::tie(drawn.list, drawn.line) = bound_rest_line(m_bound_dice, drawn.settings);
        else if (kind == 4)
            std::tie(drawn.list, drawn.line) = worth_rest_line(m_worth_dice, drawn.settings);
        else
            drawn.list = kind == 0 ? full_invoice_list(m_dice, drawn.settings.djlx)
                                   : random_list(m_dice, drawn.settings.djlx);
        return drawn;
    }

private:
    Dice m_dice;
    Dice m_rest_dice;
    Dice m_bound_dice;
    Dice m_worth_dice;
};

TEST_F(StoredInvoices, RandomListsGiveSoundInvoicesAsStored)
{
    RandomLists lists;
    int finished = 0;
    int moved_rests = 0;
    constexpr int rounds = 1500;
    for (int round = 0; round < rounds && !HasFailure(); ++round) {
        // The first three kinds in turn, then lines cut at bounds that are hard to meet, then
        // lines whose parts leave cents that their quantity no longer holds.
        const RandomList drawn = lists.next(round < 900 ? round % 3 : round < 1200 ? 3 : 4);
        settings = drawn.settings;
        SCOPED_TRACE((drawn.choices + ": " + drawn.list).toStdString());
        if (organize(drawn.list).isEmpty()) {
            ++finished;
            expect_sound_table();
            if (drawn.line) {
                expect_whole_line(*drawn.line);
                moved_rests += expect_moved_rest_whole(*drawn.line);
            }
        }
    }
    EXPECT_GT(finished, rounds * 8 / 9);
    EXPECT_GT(moved_rests, 0);
}

} // namespace
} // namespace velmo::fapiao
