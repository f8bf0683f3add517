/*
 * Builds the XML of one document, in a paper form and in an electronic form. Both first pass the
 * rows through lines_of, which makes a goods line of each row and puts a discount line behind it
 * where there is a discount. The paper form writes these lines as they come. The electronic form
 * adds them up before it writes anything, because the totals stand ahead of the items and because
 * totals that do not agree refuse the document.
 */
#include "pipeline/output/invoice_xml.h"

#include "core/error.h"
#include "pipeline/output/checks.h"
#include "pipeline/output/xml_writer.h"

namespace velmo {

namespace {

constexpr auto xml_ver = "2.0";

QString number_text(const Decimal& number)
{
    // A small negative such as -0.001 can round to a zero that keeps its sign; abs() avoids a text
    // like "-0.00".
    return (number.is_zero() ? number.abs() : number).plain_text();
}

QString fixed(const Decimal& number, int places = 2)
{
    // A half goes to the even neighbour: 0.125 becomes 0.12 and 0.135 becomes 0.14.
    return number_text(number.rounded(places, Rounding::HalfEven));
}

QString quantity_text(const Decimal& sl)
{
    // A quantity of 3.00 equals its whole part and is written as 3, while 2.5 keeps its decimals.
    const Decimal whole = sl.rounded(0, Rounding::Down);
    return number_text(sl == whole ? whole : sl);
}

/// One line of an invoice: a row of the list, or the discount that follows it.
struct Line
{
    enum class Kind { Goods, DiscountedGoods, Discount };

    Kind kind;
    // A reference, not a copy: the rows of the document must outlive the lines made from them.
    const InvoiceRow& row;
    // On a discount line the amount and, as a rule, the tax are negative, so that plain sums over
    // the lines give net values.
    Decimal je;
    Decimal se;

    // Empty on a discount line.
    QString ggxh;
    QString jldw;
    QString sl;
    QString dj;
    QString kce;
};

Line goods_line(const InvoiceRow& row, const Settings& settings)
{
    const bool is_electronic = settings.kplx == InvoiceKind::Electronic;
    // This is the same test on zk as in lines_of, so a line marked DiscountedGoods is the one that
    // a discount line follows.
    Line line{.kind = row.zk.is_zero() ? Line::Kind::Goods : Line::Kind::DiscountedGoods,
              .row = row,
              .je = is_electronic ? my_round(row.je) : row.je,
              .se = row.se,
              .ggxh = row.ggxh,
              .jldw = row.jldw};
    // The quantity is rounded before the test: an electronic 0.0000004 becomes zero at six places,
    // and both quantity and price stay empty.
    if (const Decimal sl = is_electronic ? my_round(row.sl, 6) : row.sl;
        settings.keep_djsl && sl > 0) {
        line.sl = quantity_text(sl);
        line.dj = number_text(row.dj);
    }
    // The electronic form also shows a negative deduction; the paper form shows positive ones
    // only.
    if (is_electronic ? !row.kce.is_zero() : row.kce > 0)
        line.kce = fixed(row.kce);
    return line;
}

/// 航信 takes the amounts of a paper invoice unrounded.
bool keeps_fractions(const Settings& settings)
{
    return settings.kprj == IssuingProgram::Hangxin && settings.kplx != InvoiceKind::Electronic;
}

Line discount_line(const InvoiceRow& row, const Settings& settings)
{
    const Decimal je = keeps_fractions(settings) ? -row.zk : -my_round(row.zk);
    // je is already negative here, so hszk + je is the tax within the discount. With zk 10.00 and
    // hszk 11.30 that is 1.30, written as -1.30. Without tax in the prices, -10.00 × 0.13 gives
    // the same.
    const Decimal se =
        settings.djlx == PriceType::WithTax ? -my_round(row.hszk + je) : my_round(je * row.slv);
    return {.kind = Line::Kind::Discount, .row = row, .je = je, .se = se};
}

std::vector<Line> lines_of(DocumentRun document, const Settings& settings)
{
    std::vector<Line> lines;
    for (const InvoiceRow& row : document) {
        lines.push_back(goods_line(row, settings));
        // The discount has to follow its own goods line directly.
        if (!row.zk.is_zero())
            lines.push_back(discount_line(row, settings));
    }
    return lines;
}

QString hsbz(DocumentRun document)
{
    // A single row with a deduction marks the whole document.
    return has_deduction(document) ? "2" : "0";
}

void add_paper_line(XmlWriter& xml, int number, const Line& line, const Settings& settings)
{
    xml.open("Sph");
    // The numbers run through goods and discount lines alike, so a discounted row takes two of
    // them.
    xml.add_item("Xh", QString::number(number));
    xml.add_item("Qyspbm");
    xml.add_item("Spmc", line.row.spmc);
    xml.add_item("Ggxh", line.ggxh);
    xml.add_item("Jldw", line.jldw);
    xml.add_item("Spbm", line.row.spbm);
    xml.add_item("Syyhzcbz", line.row.syyhzcbz);
    xml.add_item("Lslbz", line.row.lslbz);
    xml.add_item("Yhzcsm", line.row.yhzcsm);
    xml.add_item("Sl", line.sl);
    xml.add_item("Dj", line.dj);
    // Twelve places keep the fractions that discount_line and goods_line left in the amount;
    // elsewhere cents are enough.
    xml.add_item("Je", fixed(line.je, keeps_fractions(settings) ? 12 : 2));
    xml.add_item("Slv", fixed(line.row.slv));
    xml.add_item("Se", fixed(line.se));
    xml.add_item("Kce", line.kce);
    xml.close();
}

QString fphxz(Line::Kind kind)
{
    // A plain row gives "0"; a row with a discount gives "2" for its goods line and then "1" for
    // the discount line.
    if (kind == Line::Kind::Discount)
        return "1";
    return kind == Line::Kind::DiscountedGoods ? "2" : "0";
}

void add_electronic_line(XmlWriter& xml, const Line& line)
{
    xml.open("COMMON_FPKJ_XMXX");
    xml.add_item("FPHXZ", fphxz(line.kind));
    xml.add_item("SPBM", line.row.spbm);
    xml.add_item("ZXBM");
    xml.add_item("YHZCBS", line.row.syyhzcbz);
    xml.add_item("LSLBS", line.row.lslbz);
    xml.add_item("ZZSTSGL", line.row.yhzcsm);
    xml.add_item("XMMC", line.row.spmc);
    xml.add_item("GGXH", line.ggxh);
    xml.add_item("DW", line.jldw);
    xml.add_item("XMSL", line.sl);
    xml.add_item("XMDJ", line.dj);
    xml.add_item("XMJE", fixed(line.je));
    xml.add_item("SL", fixed(line.row.slv));
    xml.add_item("SE", fixed(line.se));
    xml.add_item("KCE", line.kce);
    xml.close();
}

ElectronicRequest with_totals(const std::vector<Line>& lines)
{
    Decimal je;
    Decimal se;
    for (const Line& line : lines) {
        je += line.je;
        se += line.se;
    }
    const Decimal hjje = my_round(je);
    const Decimal hjse = my_round(se);
    const Decimal jshj = my_round(je + se);
    // The three sums are rounded separately and may differ by a cent: 10.004 and 1.304 give 10.00
    // + 1.30 against 11.31, which still passes. A larger gap is refused.
    if ((hjje + hjse - jshj).abs() > Decimal("0.01")) {
        throw Refusal(
            QString("生成失败，原因：\n校验错误：发票金额 %1+ 发票税额%2 != 发票价税合计%3")
                .arg(fixed(hjje), fixed(hjse), fixed(jshj)));
    }
    return {.hjje = fixed(hjje), .hjse = fixed(hjse), .jshj = fixed(jshj)};
}

void open_request(XmlWriter& xml, IssuingProgram kprj)
{
    // Both branches leave three elements open, and the caller's close() and finish() count on that
    // depth.
    if (kprj == IssuingProgram::Ukey) {
        xml.open("business", R"(comment="发票开具" id="FPKJ" version="2.0")");
        xml.open("REQUEST_COMMON_FPKJ", R"(class="COMMON_FPKJ_FPT")");
        xml.open("COMMON_FPKJ_FPT");
    } else {
        xml.open("business", R"(comment="发票开具" id="FPKJ")");
        xml.open("REQUEST_COMMON_FPKJ", R"(class="REQUEST_COMMON_FPKJ")");
        xml.open("COMMON_FPKJ_FPT", R"(class="COMMON_FPKJ_FPT")");
    }
}

} // namespace

QByteArray gen_single_xml(DocumentRun document, const QString& serial, const Settings& settings)
{
    // Buyer and remark come from the first row and stand for the whole document, which must not be
    // empty.
    const InvoiceRow& head = document.front();
    XmlWriter xml;
    xml.open("Kp");
    xml.add_item("Version", xml_ver);
    xml.open("Fpxx");
    xml.add_item("Zsl", "1");
    xml.open("Fpsj");
    xml.open("Fp");
    // The number written is the caller's serial, not the djh of the rows.
    xml.add_item("Djh", serial);
    xml.add_item("Gfmc", head.gfmc);
    xml.add_item("Gfsh", head.gfsh);
    xml.add_item("Gfdzdh", head.gfdzdh);
    xml.add_item("Gfyhzh", head.gfyhzh);
    xml.add_item("Bz", head.bz);
    xml.add_item("Fhr", settings.fhr);
    // For a purchase invoice the name in gfmc takes the place of the one from the settings.
    xml.add_item("Skr", settings.kplx == InvoiceKind::Purchase ? head.gfmc : settings.skr);
    xml.add_item("Spbmbbh", settings.spbm_bbh);
    xml.add_item("Hsbz", hsbz(document));
    if (settings.kprj != IssuingProgram::Hangxin)
        xml.add_item("Sgbz", settings.sgbz());

    xml.open("Spxx");
    int number = 0;
    for (const Line& line : lines_of(document, settings))
        add_paper_line(xml, ++number, line, settings);
    // Nothing has been closed since the last line; the elements still open are left to finish().
    return xml.finish(settings);
}

ElectronicRequest gen_single_dz_xml(DocumentRun document, const QString& serial,
                                    const Settings& settings)
{
    const InvoiceRow& head = document.front();
    const std::vector<Line> lines = lines_of(document, settings);
    // Totals that disagree throw here, before any XML exists.
    ElectronicRequest request = with_totals(lines);

    XmlWriter xml;
    open_request(xml, settings.kprj);
    xml.add_item("FPQQLSH", serial);
    xml.add_item("KPLX", "0");
    xml.add_item("BMB_BBH", settings.spbm_bbh);
    xml.add_item("XSF_NSRSBH", settings.xfsh);
    xml.add_item("XSF_MC", settings.xfmc);
    xml.add_item("XSF_DZDH", settings.xfdzdh);
    xml.add_item("XSF_YHZH", settings.xfyhzh);
    xml.add_item("GMF_NSRSBH", head.gfsh);
    xml.add_item("GMF_MC", head.gfmc);
    xml.add_item("GMF_DZDH", head.gfdzdh);
    xml.add_item("GMF_YHZH", head.gfyhzh);
    xml.add_item("KPR", settings.kpr);
    xml.add_item("SKR", settings.skr);
    xml.add_item("FHR", settings.fhr);
    xml.add_item("YFP_DM");
    xml.add_item("YFP_HM");
    xml.add_item("JSHJ", request.jshj);
    xml.add_item("HJJE", request.hjje);
    xml.add_item("HJSE", request.hjse);
    xml.add_item("HSBZ", hsbz(document));
    xml.add_item("BZ", head.bz);
    xml.add_item("SGBZ");
    // Ends COMMON_FPKJ_FPT only, so that the item list becomes its sibling inside
    // REQUEST_COMMON_FPKJ.
    xml.close();

    // The size is 1 whatever the number of items.
    xml.open("COMMON_FPKJ_XMXXS", R"(class="COMMON_FPKJ_XMXX" size="1")");
    for (const Line& line : lines)
        add_electronic_line(xml, line);
    // The caller gets the XML together with the same total texts that were written into it.
    request.xml = xml.finish(settings);
    return request;
}

} // namespace velmo
