/*
 * Builds the invoices, files, rows and mail settings that the e-invoice tests start from, and
 * reads back what the program left behind. A SampleInvoice holds a matching request and answer in
 * memory; nothing reaches the disk or the database until issue() is called, which needs the
 * invoice table to exist. Paths are relative, so everything lands in the current folder of the
 * running test. The mail helpers lead calls for a standard port to the test server's own port.
 */
#include "einvoice/samples.h"

#include "core/database.h"
#include "core/file_moves.h"
#include "core/files.h"
#include "ui/form.h"

#include <QDir>
#include <QRegularExpression>

namespace velmo {

namespace {

// %1 is the serial number and %2 the buyer, which goes in without XML escaping. The amounts agree:
// 2 × 50 = 100.00, 13% of that is 13.00, together 113.00. An element that a test edits needs a
// separate end tag, as BZ has, because edited() does not find the short form of YFP_HM.
constexpr auto request_template = R"(<?xml version="1.0" encoding="GBK"?>
	<business comment="发票开具" id="FPKJ">
		<REQUEST_COMMON_FPKJ class="REQUEST_COMMON_FPKJ">
			<COMMON_FPKJ_FPT class="COMMON_FPKJ_FPT">
				<FPQQLSH>%1</FPQQLSH><KPLX>0</KPLX><BMB_BBH>39.0</BMB_BBH>
				<XSF_NSRSBH>91440300000000001X</XSF_NSRSBH><XSF_MC>销方公司</XSF_MC>
				<XSF_DZDH>销方地址</XSF_DZDH><XSF_YHZH>销方银行</XSF_YHZH>
				<GMF_NSRSBH>91440300000000002Y</GMF_NSRSBH><GMF_MC>%2</GMF_MC>
				<GMF_DZDH>购方地址</GMF_DZDH><GMF_YHZH>购方银行</GMF_YHZH>
				<KPR>张三</KPR><SKR> </SKR><FHR>李四</FHR><YFP_DM></YFP_DM><YFP_HM/>
				<JSHJ>113.00</JSHJ><HJJE>100.00</HJJE><HJSE>13.00</HJSE>
				<HSBZ>0</HSBZ><BZ></BZ><SGBZ></SGBZ>
			</COMMON_FPKJ_FPT>
			<COMMON_FPKJ_XMXXS class="COMMON_FPKJ_XMXX" size="1">
				<COMMON_FPKJ_XMXX>
					<FPHXZ>0</FPHXZ><SPBM>1040201000000000000</SPBM><ZXBM></ZXBM>
					<YHZCBS>1</YHZCBS><LSLBS>3</LSLBS><ZZSTSGL>政策</ZZSTSGL>
					<XMMC>*服装*衬衫</XMMC><GGXH>L&amp;XL</GGXH><DW>件</DW>
					<XMSL>2</XMSL><XMDJ>50</XMDJ><XMJE>100.00</XMJE>
					<SL>0.13</SL><SE>13.00</SE><KCE></KCE>
				</COMMON_FPKJ_XMXX>
			</COMMON_FPKJ_XMXXS>
		</REQUEST_COMMON_FPKJ>
	</business>
<!-- Velmo -->)";

constexpr auto response_template = R"(<?xml version="1.0" encoding="GBK"?>
<business id="FPKJ"><RESPONSE_COMMON_FPKJ>
	<FPQQLSH>%1</FPQQLSH><FP_DM>044032100111</FP_DM><FP_HM>%2</FP_HM>
	<KPRQ>20210803120500</KPRQ><JQBH>499000000001</JQBH><FP_MW>03&lt;*&gt;</FP_MW>
	<JYM>12345</JYM><BZ>备注</BZ><RETURNCODE>0000</RETURNCODE>
</RESPONSE_COMMON_FPKJ></business>)";

} // namespace

// The later members are built from `serial`, so it must stay the first one declared. Number 12
// gives 2108031200000000012. A slash in the buyer's name would start a subfolder, so the paths
// drop it, while the request and `buyer_name` keep it.
SampleInvoice::SampleInvoice(int number, const QString& buyer)
    : serial("210803120000" + QString::number(number).rightJustified(7, '0'))
    , buyer_name(buyer)
    , request(QString(request_template).arg(serial, buyer))
    , response(response_xml(serial, number))
    , request_path(QString("备份文件/%1-%2.xml").arg(serial, QString(buyer).remove('/')))
    , result_path(QString("回写文件/%1-%2_开票结果.xml").arg(serial, QString(buyer).remove('/')))
{
}

QString SampleInvoice::edited(QString xml, const QString& name, const QString& replacement)
{
    // The blank or bracket after the name keeps COMMON_FPKJ_XMXX from matching COMMON_FPKJ_XMXXS.
    // The match is the shortest one and may span lines, so it ends at the first end tag of that
    // name.
    const auto element = QRegularExpression(QString("(?s)<%1[ >].*?</%1>").arg(name)).match(xml);
    Q_ASSERT(element.hasMatch());
    return xml.replace(element.capturedStart(), element.capturedLength(), replacement);
}

void SampleInvoice::issue(const QString& email) const
{
    write_text(request_path, request);
    write_text(result_path, response);
    Database().execute("INSERT INTO invoice(fpqqlsh, hash, buyer_name, email) VALUES(?, ?, ?, ?)",
                       {serial, "hash of " + buyer_name, buyer_name, email});
}

QString response_xml(const QString& serial, int number)
{
    return QString(response_template).arg(serial, QString::number(number).rightJustified(8, '0'));
}

void issue_imported_requests()
{
    ensure_folder("备份文件");
    int number = 0;
    // The names are listed in full before the first move, so moving files does not disturb the
    // loop. Invoice numbers count from 1 in name order, and the serial number is the part of the
    // name before its first hyphen.
    for (const QString& name : names_in("导入文件")) {
        move_file("导入文件/" + name, "备份文件/" + name);
        write_text("回写文件/" + QFileInfo(name).completeBaseName() + "_开票结果.xml",
                   response_xml(name.section('-', 0, 0), ++number));
    }
}

void write_text(const QString& path, const QString& text)
{
    ensure_folder(QFileInfo(path).path());
    write_file(text, path);
}

QStringList names_in(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QStringList logged(const QString& path)
{
    // Only a time at the start of a line is cut, so a line without one stays as it is: "2021-08-03
    // 12:00:00 ok" becomes "ok".
    static const QRegularExpression time(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d )");
    return QString(read_bytes(path)).split("\r\n", Qt::SkipEmptyParts).replaceInStrings(time, "");
}

QStringList selected(const QString& sql)
{
    QStringList lines;
    for (const Values& row : Database().rows(sql)) {
        QStringList texts;
        for (const Value& value : row)
            texts << to_text(value);
        lines << texts.join('|');
    }
    return lines;
}

HttpServer::Reply pdf_reply(const QByteArray& pdf)
{
    // The \n is inside a raw string, so it reaches the reader as a JSON escape and puts a line
    // break after the Base64 text.
    return {.body = R"({"code": "000", "data": ")" + pdf.toBase64() + R"(\n"})"};
}

SmtpCall smtp_call_to(const SmtpServer& server)
{
    // The port is read once and copied into the function, which therefore keeps no reference to
    // the server. The caller's own port is overwritten only at the last step, after the settings
    // were checked with a standard one.
    return [port = server.port()](SmtpRequest request) {
        request.port = port;
        return smtp_call(request);
    };
}

Mailer mailer_for(const SmtpServer& server, const Certificate& certificate)
{
    return {.mailbox = {SmtpServer::username, "127.0.0.1", "465", SmtpServer::password, "电子发票",
                        "详见附件。"},
            .ca_file = certificate.ca_file(),
            .smtp = smtp_call_to(server)};
}

void enter_accounts(Ui_MainWindow& form, const QString& pdf_password)
{
    form.lineEdit_13->setText("account");
    form.lineEdit_11->setText(pdf_password);
    // The address goes in before the server and port, since the address of a known provider fills
    // in those two fields.
    form.lineEdit_9->setText(SmtpServer::username);
    form.lineEdit_4->setText("127.0.0.1");
    form.lineEdit_5->setText("465");
    form.lineEdit_6->setText(SmtpServer::password);
}

} // namespace velmo
