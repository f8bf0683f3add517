/*
 * Feeds the two XML readers variations of one sample invoice and checks what they take and what
 * they refuse. The helpers swap one element of the well-formed sample, write the result as a GBK
 * file and read that file back, so decoding and parsing are tested together. The cases share the
 * names request.xml and response.xml, so each write replaces the text of the case before it. A
 * refusal is an empty optional; where a result is expected, value() throws on a refusal and so
 * fails the test.
 */
#include "core/encoding.h"
#include "core/files.h"
#include "einvoice/request_reader.h"
#include "einvoice/response_reader.h"
#include "einvoice/samples.h"
#include "support/testing.h"

namespace velmo {
namespace {

QString request_with(const QString& name, const QString& replacement)
{
    return SampleInvoice::edited(SampleInvoice(1, "甲").request, name, replacement);
}

QString response_with(const QString& name, const QString& replacement)
{
    return SampleInvoice::edited(SampleInvoice(1, "甲").response, name, replacement);
}

// The sample's only row gives way to `count` copies, and with 0 the list element stays but is
// empty. The copies are elements named "any", which shows that a row is known by its place and not
// by its name.
QString request_of_rows(int count)
{
    return request_with("COMMON_FPKJ_XMXX", QString("<any><XMMC>笔</XMMC></any>").repeated(count));
}

std::optional<InvoiceRequest> read_request(const QString& xml)
{
    write_text("request.xml", xml);
    return parse_invoice_xml_file("request.xml");
}

std::optional<IssuedInvoice> read_response(const QString& xml)
{
    write_text("response.xml", xml);
    return parse_res_file("response.xml");
}

TEST(RequestReader, TakesTheFirstElementsOwnTextUnchanged)
{
    // A missing element gives no value, an empty one gives an empty text. The text ends at the
    // first child element: in the fourth case the comment is skipped and the CDATA is joined on,
    // but c and d are left out.
    const std::vector<std::pair<QString, XmlValue>> cases{
        {"", std::nullopt},
        {"<BZ/>", ""},
        {"<BZ> 一\n二 </BZ><BZ>三</BZ>", " 一\n二 "},
        {"<BZ>a<!-- c --><![CDATA[<b>]]><i>c</i>d</BZ>", "a<b>"},
        {"<x><BZ>deeper</BZ></x>", std::nullopt},
    };
    for (const auto& [element, value] : cases) {
        const auto request = read_request(request_with("BZ", element));
        EXPECT_EQ(request.value().invoice_head_list[HeadValue::BZ], value) << element;
    }
}

TEST(RequestReader, DropsOneLeadingCategory)
{
    // The category runs to the second asterisk on the same line and may be empty; blanks before
    // the first asterisk go with it. Without such a pair at the front the name stays whole.
    for (const auto& [written, name] : {std::pair{"*纺织产品*衬衫", "衬衫"},
                                        {"　 *x*y*z", "y*z"},
                                        {"**z", "z"},
                                        {"a*x*y", "a*x*y"},
                                        {"*x", "*x"},
                                        {"*x\n*y", "*x\n*y"}}) {
        const auto request =
            read_request(request_with("XMMC", QString("<XMMC>%1</XMMC>").arg(written)));
        EXPECT_EQ(request.value().invoice_goods_row_list.at(0)[GoodsValue::XMMC], name);
    }
}

TEST(RequestReader, ReadsGbkWhateverIsDeclaredAndDropsOtherBytes)
{
    QByteArray bytes = to_gbk(SampleInvoice(1, "甲公司").request.replace("GBK", "no-such"));
    write_bytes("request.xml", bytes.replace(to_gbk(u"衬"), "\xff\x80" + to_gbk(u"衬")));

    const auto request = parse_invoice_xml_file("request.xml").value();
    EXPECT_EQ(request.invoice_head_list[HeadValue::GMF_MC], "甲公司");
    EXPECT_EQ(request.invoice_goods_row_list.at(0)[GoodsValue::XMMC], "衬衫");
}

TEST(RequestReader, RefusesWhatIsNoRequest)
{
    const SampleInvoice sample(1, "甲");
    EXPECT_EQ(read_request(request_of_rows(100)).value().invoice_goods_row_list.size(), 100);
    // Cutting 20 characters takes the closing comment (14), the line break and the last five
    // characters of the root's end tag. A cut of 15 would still leave well-formed XML.
    for (const QString& xml :
         {request_of_rows(101), request_of_rows(0), request_with("XMMC", ""),
          request_with("COMMON_FPKJ_FPT", "<other/>"),
          request_with("COMMON_FPKJ_FPT", "<COMMON_FPKJ_FPT/><third/>"), sample.response,
          sample.request.chopped(20), sample.request + "<business/>", QString(), QString("text")})
        EXPECT_FALSE(read_request(xml)) << xml;
    EXPECT_FALSE(parse_invoice_xml_file("missing.xml"));
    EXPECT_FALSE(parse_invoice_xml_file("."));
}

TEST(ResponseReader, NormalisesTheDate)
{
    for (const char* date : {"20210803", "2021年08月03日", "20210803235959"}) {
        const auto issued =
            read_response(response_with("KPRQ", QString("<KPRQ>%1</KPRQ>").arg(date)));
        EXPECT_EQ(issued.value().open_date, "20210803");
    }
}

TEST(ResponseReader, CodeAndNumberStandInForTheSerialNumber)
{
    // FP_DM 044032100111 followed by FP_HM 00000001 gives the 20 digits expected here.
    for (const char* element : {"", "<FPQQLSH/>"})
        EXPECT_EQ(read_response(response_with("FPQQLSH", element)).value().fpqqlsh,
                  "04403210011100000001");
}

TEST(ResponseReader, RefusesAllButAnIssuedInvoice)
{
    // The return code must match exactly, so a trailing blank refuses it. A serial number of 18
    // digits is refused too, while the sample's 19 digits pass.
    for (const auto& [name, element] : {std::pair{"RETURNCODE", "<RETURNCODE>0000 </RETURNCODE>"},
                                        {"RETURNCODE", ""},
                                        {"FP_DM", ""},
                                        {"FP_HM", ""},
                                        {"FPQQLSH", "<FPQQLSH>123456789012345678</FPQQLSH>"},
                                        {"KPRQ", ""},
                                        {"KPRQ", "<KPRQ>2021-08-03</KPRQ>"},
                                        {"KPRQ", "<KPRQ>2021年 8月03日</KPRQ>"}})
        EXPECT_FALSE(read_response(response_with(name, element))) << name << element;

    const QString xml = SampleInvoice(1, "甲").response;
    // With xmlns in place of id, the root and all elements in it belong to a namespace, though
    // their written names are unchanged.
    EXPECT_FALSE(read_response(QString(xml).replace("id=", "xmlns=")));
    EXPECT_FALSE(read_response(QString(xml).replace("</business>", "<more/></business>")));
}

} // namespace
} // namespace velmo
