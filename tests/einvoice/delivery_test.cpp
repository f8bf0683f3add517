/*
 * Runs the download and mailing jobs against a local PDF service and a local mail server, then
 * compares what they leave behind. Tests typically issue sample invoices, change a file, row or
 * server reply, and call download() or mail_the_rest(). Both go through run(), which sorts the
 * job's reports into lines and alerts and returns the closing text. Expectations then read those
 * reports, the log files, the invoice table and the folders 回写文件, 备份文件 and their 历史 counterparts.
 * Paths are relative, so everything happens in the current working folder.
 */
#include "core/file_moves.h"
#include "core/files.h"
#include "core/schema.h"
#include "einvoice/download_job.h"
#include "einvoice/mail_jobs.h"
#include "einvoice/samples.h"
#include "support/special_files.h"
#include "support/testing.h"
#include "ui/runthread.h"

#include <QDir>
#include <QTest>

#include <filesystem>

namespace velmo {
namespace {

using namespace std::chrono_literals;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

// A run cut short by a refusing PDF service ends with this text too, so equality with it does not
// prove that an invoice went through.
constexpr auto completed = "下载最近pdf和发送邮件已完成。";

// Members are initialised in the order they are declared: the certificate must precede the servers
// built from it, and both servers must precede download_job, which takes their addresses.
struct Delivery : testing::Test
{
    Delivery()
    {
        database_init();
        // One reply is scripted, yet tests that issue several invoices fetch a PDF for each, so
        // they rely on the last reply being repeated.
        pdf_server.answer({pdf_reply("%PDF")});
    }

    /// Runs a job and returns its last words.
    template <typename Job>
    QString run(WorkerReport (*job)(const Job&, const Reporter&), const Job& parameters)
    {
        // Emptied before each job, so that after a second run the expectations see that run's
        // reports alone. The log files, in contrast, keep growing.
        lines.clear();
        alerts.clear();
        // Notices go to lines; a report with any other code goes to alerts.
        const WorkerReport last = job(parameters, [&](const WorkerReport& report) {
            (report.code == ReportCode::Notice ? lines : alerts) << report.text;
        });
        // A job that fails ends with Stopped as well, so a test of failure has to look at the
        // returned text.
        EXPECT_EQ(last.code, ReportCode::Stopped);
        return last.text;
    }

    QString download() { return run(auto_invoice, download_job); }

    /// The PDF service's reply, while the file goes, as the operator or a virus scanner may take
    /// it.
    static HttpServer::Reply pdf_reply_removing(const QString& path)
    {
        HttpServer::Reply reply = pdf_reply("%PDF");
        // Made absolute so that the path means the same file whatever folder the server resolves
        // it from.
        reply.removed_file = QDir::current().absoluteFilePath(path);
        return reply;
    }

    // The unsent invoices are queried anew for each call, before the job starts, so the job sees
    // the states left by the previous run.
    QString mail_the_rest()
    {
        return run(auto_send_invoice_email, {download_job.mailer, unsent_invoices()});
    }

    // Gives one "result|tip" text per row, such as "1|邮件发送成功". The query has no ORDER BY, so
    // first(), last() and ElementsAre count on rows coming in the order they were inserted.
    static QStringList mail_states()
    {
        return selected("SELECT email_send_result, email_send_tip FROM invoice");
    }

    Certificate certificate;
    HttpServer pdf_server{certificate};
    SmtpServer mail_server{certificate};
    // Filled by the job's sleep function in place of real waiting, so tests can check the pauses
    // without spending the time.
    std::vector<std::chrono::milliseconds> pauses;
    // The sleep function holds a pointer to this fixture, so no copy of the job may outlive the
    // test.
    DownloadJob download_job{
        .pdf_service = {pdf_server.address(), certificate.ca_file(), "account", "digest"},
        .mailer = mailer_for(mail_server, certificate),
        .sleep = [this](std::chrono::milliseconds time) { pauses.push_back(time); }};
    QStringList lines;
    QStringList alerts;
};

TEST_F(Delivery, InvoiceIsFetchedFiledAndMailed)
{
    SampleInvoice sample(1, "甲/公司");
    // The emptied element comes out as null in the request body below, not as an empty string.
    sample.response = SampleInvoice::edited(sample.response, "JYM", "");
    sample.issue("buyer@example.com");

    EXPECT_EQ(download(), completed);

    // The slash in the buyer's name would split the path, so file names drop it: 甲/公司 becomes 甲公司.
    // The request body keeps the slash.
    const QString sent =
        "收件人:buyer@example.com,附件:044032100111_00000001_甲公司.pdf。发送成功。";
    EXPECT_THAT(lines, ElementsAre("读取结果文件：" + sample.result_path + "。", "保存pdf成功。",
                                   "pdf改名", "准备发送邮件", sent));
    // Only the outcome of a mail is logged; the announcement before it is merely shown.
    EXPECT_THAT(logged("日志/邮件日志.txt"), ElementsAre(sent));
    EXPECT_THAT(selected("SELECT invoice_code, invoice_number, open_date FROM invoice"),
                ElementsAre("044032100111|00000001|20210803"));
    EXPECT_THAT(mail_states(), ElementsAre("1|邮件发送成功"));
    EXPECT_EQ(read_bytes("电子发票文件/044032100111_00000001_甲公司.pdf"), "%PDF");
    // The renamed file stands beside the first one, so it is a copy. Its name is built from buyer,
    // total, date and number.
    EXPECT_EQ(read_bytes("电子发票文件改名/甲公司-113.00-20210803-00000001.pdf"), "%PDF");
    EXPECT_TRUE(QFile::exists("历史" + sample.result_path));
    EXPECT_TRUE(QFile::exists("历史" + sample.request_path));
    EXPECT_THAT(names_in("回写文件") + names_in("备份文件"), IsEmpty());
    EXPECT_EQ(mail_server.mails().at(0).attachment, "%PDF");
    // A mailed invoice brings no pause; the next test shows the pauses of invoices that are not
    // mailed.
    EXPECT_THAT(pauses, IsEmpty());

    const auto request = pdf_server.requests().at(0);
    EXPECT_EQ(request.path, "/api/invoice_pdf/");
    EXPECT_EQ(request.headers["user-agent"], "Mozilla/99.0 (20210803) Opera/UCWEB");
    EXPECT_EQ(request.headers["content-type"], "application/json");
    // Compared as text, so the order of keys and list items counts, as does sending amounts as
    // strings with their zeros, such as "113.00".
    EXPECT_EQ(
        QString(request.body),
        R"({"username":"account","password_hash":"digest","res_data":["2108031200000000001",)"
        R"("044032100111","00000001","20210803","499000000001","03<*>",null,"备注"],)"
        R"("invoice_head_list":["2108031200000000001","0","39.0","91440300000000001X","销方公司",)"
        R"("销方地址","销方银行","91440300000000002Y","甲/公司","购方地址","购方银行","张三"," ",)"
        R"("李四","","","113.00","100.00","13.00","0",""],"invoice_goods_row_list":[["0",)"
        R"("1040201000000000000","","1","3","政策","衬衫","L&XL","件","2","50","100.00","0.13",)"
        R"("13.00",""]],"xml_hash":"hash of 甲/公司"})");
}

// The PDF is fetched in both cases; only the mail is left out.
TEST_F(Delivery, NoMailIsDueWithoutAnAddressOrAfterASuccess)
{
    SampleInvoice(1, "甲").issue("a@example.com");
    SampleInvoice(2, "乙").issue();
    // Result 1 marks the first invoice as mailed already, so its address must not lead to a second
    // mail.
    Database().execute("UPDATE invoice SET email_send_result = 1 WHERE id = 1");

    EXPECT_EQ(download(), completed);
    EXPECT_THAT(names_in("电子发票文件"), SizeIs(2));
    EXPECT_THAT(mail_server.logins(), IsEmpty());
    // One pause for each of the two invoices that went without a mail.
    EXPECT_THAT(pauses, ElementsAre(800ms, 800ms));
}

// Each case spoils one element of the request and expects one complaint, while the files stay
// where they are for a later run.
TEST_F(Delivery, DoubtfulInvoicesWaitAndHoldUpNoOther)
{
    struct Case
    {
        QString element;
        std::optional<QString> text; ///< without one, the element is removed
        QString complaint;
        // False where the complaint belongs in the log but must not be shown to the operator.
        bool is_shown = true;
    };
    const QString unreadable = "读取发票xml错误：";
    const std::vector<Case> cases{
        {"FPQQLSH", "other", "发票请求流水号不同，跳过。", false},
        {"KPLX", "1", "仅支持蓝字发票，跳过。"},
        {"XSF_MC", "地球科技", "无效的销方名称和税号，跳过。"},
        {"XSF_NSRSBH", "", "无效的销方名称和税号，跳过。"},
        {"JSHJ", "113.01", "金额核对错误:", false},
        {"BZ", "备 注", "备注检查错误，请检查:", false},
        {"KCE", "-5.00", "不支持扣除额。"},
        {"KCE", "x", unreadable},
        {"HJSE", "", unreadable},
        {"BZ", "<", unreadable},
        {"BZ", std::nullopt, unreadable},
        {"GMF_MC", std::nullopt, unreadable},
    };
    QStringList expected_log;
    // The log's length doubles as a counter, so the invoices are numbered 1 to 12 and the log is
    // expected in that order.
    for (const Case& c : cases) {
        SampleInvoice sample(expected_log.size() + 1, "甲");
        // For example, {"BZ", "<"} yields <BZ><</BZ>, which is no well-formed XML, whereas a case
        // without text leaves no BZ element at all.
        sample.request =
            SampleInvoice::edited(sample.request, c.element,
                                  c.text ? QString("<%1>%2</%1>").arg(c.element, *c.text) : "");
        sample.issue();
        // An unreadable request is named by its own path; the other complaints name the result
        // that led to it.
        expected_log << c.complaint
                            + (c.complaint == unreadable ? sample.request_path
                                                         : sample.result_path);
    }
    // Issued last with the highest number, so it is delivered only if the doubtful invoices before
    // it did not end the walk.
    SampleInvoice sound(99, "乙");
    // These differences must not count: 113.0 equals 113.00 as an amount, a deduction of 0.00 is
    // none, and line breaks in remarks are ignored. The result's remark may also have text around
    // the request's, but a space inside it, as in the case above, is a mismatch.
    sound.request.replace("113.00", "113.0")
        .replace("<KCE>", "<KCE>0.00")
        .replace("<BZ>", "<BZ>备\n注");
    sound.response.replace("备注", "前备注\n后");
    sound.issue();

    EXPECT_EQ(download(), completed);

    EXPECT_EQ(logged("日志/下载日志.txt"), expected_log);
    for (int i = 0; i < expected_log.size(); ++i)
        EXPECT_EQ(lines.contains(expected_log[i]), cases[i].is_shown) << expected_log[i];
    // The twelve doubtful results and their requests remain; the sound invoice's files have left
    // both folders.
    EXPECT_THAT(names_in("回写文件"), SizeIs(cases.size()));
    EXPECT_THAT(names_in("备份文件"), SizeIs(cases.size()));
    EXPECT_THAT(names_in("电子发票文件"), ElementsAre("044032100111_00000099_乙.pdf"));
}

TEST_F(Delivery, ResultWithoutRequestOrRowWaits)
{
    const SampleInvoice no_request(1, "甲");
    const SampleInvoice no_row(2, "乙");
    SampleInvoice long_serial(3, "丙"); // the issuing program's text is cut where it is shown
    // More than 600 characters, so the log must cut it to the first 500 and add "…".
    const QString written_serial = long_serial.serial + QString(600, '9');
    long_serial.response.replace(long_serial.serial, written_serial);
    no_request.issue();
    no_row.issue();
    long_serial.issue();
    remove_file(no_request.request_path);
    // Row 2 belongs to the second invoice, whose result and request both still exist.
    Database().execute("DELETE FROM invoice WHERE id = 2");

    EXPECT_EQ(download(), completed);
    EXPECT_THAT(logged("日志/下载日志.txt"),
                ElementsAre("未找到发票xml。发票请求流水号为：" + no_request.serial,
                            "未找到xml_hash:" + no_row.result_path,
                            "未找到发票xml。发票请求流水号为：" + written_serial.left(500) + "…"));
    // The first invoice has its number although its request is missing, so storing the number does
    // not depend on finding the request. The third keeps an empty number because its written
    // serial matches no row.
    EXPECT_THAT(selected("SELECT invoice_number FROM invoice"), ElementsAre("00000001", ""));
    EXPECT_THAT(names_in("回写文件"), SizeIs(3));
}

TEST_F(Delivery, AFileThatCannotBeReadOrIsGoneIsPassedByAndNamed)
{
    // Never issued itself; it lends its paths, which equal those of invoice 1 issued in the loop.
    const SampleInvoice first(1, "甲");
    for (const int number : {1, 2, 3})
        SampleInvoice(number, "甲").issue("a@example.com");
    const std::string foreign = "回写文件/0\xB7\xA2_kp.xml"; // GBK, as a Windows program writes
    create_file_named(QByteArray::fromStdString(foreign));
    // The target "." is resolved from the link's own folder, so a walk that followed links would
    // enter 回写文件 again and again.
    std::filesystem::create_directory_symlink(".", "回写文件/链接_kp.xml"); // leads back up
    const QByteArray request = read_bytes(first.request_path);
    // The first reply takes away invoice 1's request while its PDF is on the way; the second
    // serves invoices 2 and 3.
    pdf_server.answer({pdf_reply_removing(first.request_path), pdf_reply("%PDF")});

    EXPECT_EQ(download(), completed);
    EXPECT_THAT(mail_server.mails(), SizeIs(2));
    EXPECT_THAT(names_in("历史回写文件"), SizeIs(2));
    EXPECT_TRUE(std::filesystem::is_regular_file(foreign));
    // Bytes that are not UTF-8 are shown as hexadecimal escapes, so the operator can still
    // recognise the file.
    const QStringList passed_by = {"文件名不是 UTF-8，已跳过：回写文件/0\\xb7\\xa2_kp.xml",
                                   "这是文件夹，不是文件，已跳过：回写文件/链接_kp.xml",
                                   "文件已不存在，已跳过：" + first.request_path};
    EXPECT_EQ(logged("日志/下载日志.txt"), passed_by);
    EXPECT_THAT(lines, testing::IsSupersetOf(passed_by));

    // Once its request is back, the next run takes the invoice up again.
    write_bytes(first.request_path, request);
    EXPECT_EQ(download(), completed);
    EXPECT_THAT(mail_server.mails(), SizeIs(3));
    EXPECT_THAT(names_in("回写文件"), IsEmpty());
    EXPECT_TRUE(std::filesystem::is_symlink("回写文件/链接_kp.xml"));
    EXPECT_THAT(mail_states(), testing::Each(QString("1|邮件发送成功")));
    // Skipping the first run's three entries leaves the second run's: the two odd names are
    // reported again, the restored request is not.
    EXPECT_EQ(logged("日志/下载日志.txt").mid(3), passed_by.mid(0, 2));
}

TEST_F(Delivery, AResultsNameIsShownOnOneLine)
{
    const SampleInvoice sample(1, "甲");
    sample.issue();
    // Holds a real line break, which would split a log entry in two. It is shown as the four
    // characters \x0a.
    const QString result = "回写文件/" + sample.serial + "-甲\n乙_开票结果.xml";
    move_file(sample.result_path, result);
    // Only the serial is borrowed here, so this failed result has no request and must be filed
    // away alone.
    const QString failed = "回写文件/" + SampleInvoice(2, "乙").serial + "-a\\b.txt";
    write_text(failed, "开具失败");

    EXPECT_EQ(download(), completed);
    EXPECT_THAT(
        names_in("历史回写文件"),
        testing::UnorderedElementsAre(QFileInfo(result).fileName(), QFileInfo(failed).fileName()));
    // A backslash is doubled when shown, so a name containing a literal \x0a cannot be mistaken
    // for one with a line break.
    const QString shown_failed = QString(failed).replace("\\", "\\\\");
    EXPECT_THAT(lines, testing::IsSupersetOf(
                           {"读取结果文件：" + QString(result).replace("\n", "\\x0a") + "。",
                            "读取结果文件：" + shown_failed + "。",
                            "解析结果文件错误，或开具失败。" + shown_failed}));
    EXPECT_THAT(logged("日志/下载日志.txt"),
                ElementsAre("解析结果文件错误，或开具失败。" + shown_failed));
}

// Two results share the request that disappears, yet the log must get a single entry for it.
TEST_F(Delivery, AFileThatIsGoneIsNamedOnce)
{
    const SampleInvoice sample(1, "甲");
    sample.issue();
    // A second result of the same invoice leads to the same request.
    write_text("回写文件/再/" + QFileInfo(sample.result_path).fileName(), sample.response);
    pdf_server.answer({pdf_reply_removing(sample.request_path)});

    EXPECT_EQ(download(), completed);
    EXPECT_THAT(logged("日志/下载日志.txt"),
                ElementsAre("文件已不存在，已跳过：" + sample.request_path));
}

TEST_F(Delivery, WhatIsNoPlainFileIsNeverOpened)
{
    const SampleInvoice sample(1, "甲");
    sample.issue("a@example.com");
    // Opening a pipe for reading blocks until someone writes to it, so a job that opened it would
    // hang.
    const Fifo fifo("pipe");
    // A link's relative target is resolved from the link's folder, and these links lie in two
    // other folders, so the path has to be absolute.
    const QString pipe = QDir::current().absoluteFilePath("pipe");
    // The second is named as the invoice's request would be.
    for (const QString& link :
         QStringList{"回写文件/pipe_kp.xml", "备份文件/" + sample.serial + "-pipe.xml"})
        ASSERT_TRUE(QFile::link(pipe, link));

    QString last;
    // Releasing the pipe is the way out for a job caught opening it, so that the test can fail
    // instead of hanging.
    EXPECT_TRUE(ends_within(
        10s, [&] { last = download(); }, [&] { fifo.release(); }));
    EXPECT_EQ(last, completed);
    EXPECT_THAT(mail_server.mails(), SizeIs(1));
    // The request folder's entry comes first, which fixes the order of the expected log.
    const QStringList passed_by = {"不是普通文件，已跳过：备份文件/" + sample.serial + "-pipe.xml",
                                   "不是普通文件，已跳过：回写文件/pipe_kp.xml"};
    EXPECT_EQ(logged("日志/下载日志.txt"), passed_by);
    EXPECT_THAT(lines, testing::IsSupersetOf(passed_by));
}

TEST_F(Delivery, AFolderOfAnotherFileSystemIsPassedByAndNamed)
{
    const SmallDisk disk("回写文件/m", 64);
    // Mounting needs rights that the system may withhold, so the test is skipped there and does
    // not count as failed.
    if (!disk.is_mounted())
        GTEST_SKIP() << "this system lets no test mount a file system: " << disk.refusal();
    const SampleInvoice inside(1, "甲");
    inside.issue("a@example.com");
    const QString result = QFileInfo(inside.result_path).fileName();
    // QFile::rename falls back to copying and removing when the target lies on another file
    // system, where a plain rename would be refused.
    ASSERT_TRUE(QFile::rename(inside.result_path, "回写文件/m/" + result));
    SampleInvoice(2, "乙").issue("b@example.com");

    EXPECT_EQ(download(), completed);
    EXPECT_THAT(mail_server.mails(), SizeIs(1));
    EXPECT_THAT(logged("日志/下载日志.txt"),
                ElementsAre("这是另一个文件系统的文件夹，已跳过：回写文件/m"));
    // Both halves of the invoice stay in place: the result on the mounted disk and its request in
    // 备份文件.
    EXPECT_THAT(names_in("回写文件/m"), ElementsAre(result));
    EXPECT_TRUE(QFile::exists(inside.request_path));
}

TEST_F(Delivery, AResultThatIsGoneIsNoFailedIssue)
{
    SampleInvoice(1, "甲").issue();
    const SampleInvoice later(2, "乙");
    later.issue();
    // The second result disappears during the first invoice's download, when the walk has already
    // begun.
    pdf_server.answer({pdf_reply_removing(later.result_path)});

    EXPECT_EQ(download(), completed);
    EXPECT_THAT(logged("日志/下载日志.txt"),
                ElementsAre("文件已不存在，已跳过：" + later.result_path));
    EXPECT_THAT(names_in("历史备份文件"),
                ElementsAre(QFileInfo(SampleInvoice(1, "甲").request_path).fileName()));
    // The second request must stay. Treating the vanished result as a failed issue would have
    // moved it to history.
    EXPECT_THAT(names_in("备份文件"), SizeIs(1));
}

TEST_F(Delivery, FailedIssuesAreFiledAwayWithTheirRequest)
{
    SampleInvoice sample(1, "甲");
    // Any code but 0000 is to count as a failed issue, even in a well-formed result.
    sample.response.replace(">0000<", ">9999<");
    sample.issue();
    // A second failure of the same invoice, as a text file in a subfolder and with an upper-case
    // extension.
    write_text("回写文件/再试/" + sample.serial + "-甲.TXT", "开具失败");

    EXPECT_EQ(download(), completed);
    EXPECT_THAT(lines, Contains("解析结果文件错误，或开具失败。" + sample.result_path));
    // Both results are filed though they share one request, so the later one must cope with the
    // request having moved already.
    EXPECT_THAT(names_in("历史回写文件"), SizeIs(2));
    EXPECT_THAT(names_in("历史备份文件"), SizeIs(1));
    EXPECT_THAT(pdf_server.requests(), IsEmpty());
}

TEST_F(Delivery, AFileNestedBeyondSixtyFourLevelsIsABadOne)
{
    /// `xml` with `groups` nested elements first inside `parent`.
    const auto nested = [](const QString& xml, const QString& parent, int groups) {
        // Finds the end of the parent's opening tag, with or without attributes, so the groups
        // become its first content.
        const int inside = xml.indexOf('>', xml.indexOf('<' + parent)) + 1;
        return QString(xml).insert(inside, QString("<g>").repeated(groups)
                                               + QString("</g>").repeated(groups));
    };
    // The innermost group stands at the 64th level, or one deeper.
    std::vector<SampleInvoice> samples{{1, "甲"}, {2, "乙"}, {3, "丙"}, {4, "丁"}};
    // The parent is at level 2 in a result, so 62 groups reach level 64 and 63 reach 65. In a
    // request it is at level 3, hence 61 and 62 below.
    samples[0].response = nested(samples[0].response, "RESPONSE_COMMON_FPKJ", 62);
    samples[1].response = nested(samples[1].response, "RESPONSE_COMMON_FPKJ", 63);
    samples[2].request = nested(samples[2].request, "COMMON_FPKJ_FPT", 61);
    samples[3].request = nested(samples[3].request, "COMMON_FPKJ_FPT", 62);
    for (const SampleInvoice& sample : samples)
        sample.issue();
    pdf_server.answer({pdf_reply("%PDF"), pdf_reply("%PDF")});

    EXPECT_EQ(download(), completed);
    EXPECT_THAT(logged("日志/下载日志.txt"),
                ElementsAre("解析结果文件错误，或开具失败。" + samples[1].result_path,
                            "读取发票xml错误：" + samples[3].request_path));
    EXPECT_THAT(pdf_server.requests(), SizeIs(2));
    EXPECT_THAT(names_in("电子发票文件"),
                ElementsAre("044032100111_00000001_甲.pdf", "044032100111_00000003_丙.pdf"));
    // A bad result is filed away with its request, as a failed issue is; a bad request waits.
    EXPECT_THAT(selected("SELECT invoice_number FROM invoice"),
                ElementsAre("00000001", "", "00000003", "00000004"));
    EXPECT_THAT(names_in("回写文件"), ElementsAre(QFileInfo(samples[3].result_path).fileName()));
    EXPECT_THAT(names_in("备份文件"), ElementsAre(QFileInfo(samples[3].request_path).fileName()));
}

TEST_F(Delivery, FailingPdfServiceEndsTheWalkAndLosesNothing)
{
    SampleInvoice(1, "甲").issue("a@example.com");
    SampleInvoice(2, "乙").issue("b@example.com");
    const QString interrupted = "【操作中断】从接口获取发票pdf错误。";
    // Replies that refuse the request. Where a body is reported it is repeated word for word, so
    // the operator sees the service's own reason.
    const std::vector<std::pair<HttpServer::Reply, QString>> refusals{
        {{.body = "维护中", .status = 500}, interrupted + "维护中"},
        {{.body = "[]"}, "返回数据格式错误。json"},
        {{.body = R"({"msg":"余额不足","code":0})"},
         interrupted + R"({"msg":"余额不足","code":0})"},
        {{.body = "{}"}, interrupted + "{}"},
    };
    for (const auto& [reply, alert] : refusals) {
        pdf_server.answer({reply});
        EXPECT_EQ(download(), completed);
        EXPECT_THAT(alerts, ElementsAre(alert));
        EXPECT_EQ(logged("日志/下载日志.txt").last(), alert);
    }
    // Two invoices were waiting in each run, but one request per run was made: the first refusal
    // ends the walk.
    EXPECT_THAT(pdf_server.requests(), SizeIs(refusals.size()));

    // These replies end the job with an error text. They are no JSON, or they report code "000"
    // while the data is missing, empty, a number, or not valid base64: "*" is outside the alphabet
    // and six characters are no multiple of four.
    for (const char* body : {"<html>", R"({"code":"000"})", R"({"code":"000","data":""})",
                             R"({"code":"000","data":7})", R"({"code":"000","data":"JV*E"})",
                             R"({"code":"000","data":"JVBERi"})"}) {
        pdf_server.answer_always(body);
        EXPECT_TRUE(download().startsWith("auto_invoice error:traceback:\n")) << body;
    }
    EXPECT_THAT(names_in("电子发票文件"), IsEmpty());
    // Two results and two requests are still waiting after ten failed runs, so the next good reply
    // delivers both invoices.
    EXPECT_THAT(names_in("回写文件") + names_in("备份文件"), SizeIs(4));

    pdf_server.answer({pdf_reply("%PDF")});
    EXPECT_EQ(download(), completed);
    EXPECT_THAT(mail_server.mails(), SizeIs(2));
}

TEST_F(Delivery, UnsentInvoicesAreMailedLaterAndOnlyOnce)
{
    SampleInvoice(1, "甲").issue("a@example.com");
    SampleInvoice(2, "乙").issue("b@example.com");
    SampleInvoice(3, "丙").issue("丙@example.com");
    // The server turns down every message at this stage; the third invoice's address is refused
    // for its non-ASCII letters.
    mail_server.set_fault(SmtpServer::Fault::RefuseMessage);
    EXPECT_EQ(download(), completed);
    EXPECT_EQ(mail_states().first(), "0|邮件发送失败");

    mail_server.set_fault(SmtpServer::Fault::None);
    // Clearing the logs lets the mail log be compared with the second run alone, and the job has
    // to create the folder again.
    QDir("日志").removeRecursively();
    remove_file("电子发票文件/044032100111_00000002_乙.pdf");
    EXPECT_EQ(mail_the_rest(), "发送剩余邮件已完成。");
    EXPECT_THAT(lines,
                ElementsAre("准备发送邮件",
                            "收件人:a@example.com,附件:044032100111_00000001_甲.pdf。发送成功。",
                            "发票pdf文件不存在电子发票文件/044032100111_00000002_乙.pdf",
                            "收件人:丙@example.com,附件:044032100111_00000003_丙.pdf。发送失败。"));
    // The first shown line, the announcement, is not logged.
    EXPECT_EQ(logged("日志/邮件日志.txt"), lines.mid(1));
    // The missing PDF leaves the second row as the first run stored it.
    EXPECT_THAT(mail_states(),
                ElementsAre("1|邮件发送成功", "0|邮件发送失败", HasText("0|收件箱地址不正确")));

    mail_the_rest();
    // Refused messages are not counted here, so one mail is the total of three runs.
    EXPECT_THAT(mail_server.mails(), SizeIs(1));
}

// A mail whose fate is unknown may have arrived, so the automatic job must not repeat it; a mail
// clearly refused may be sent again.
TEST_F(Delivery, MailWhoseAnswerNeverCameIsLeftToTheOperator)
{
    using Fault = SmtpServer::Fault;
    const QString unknown =
        "邮件可能已发出，不再自动发送。请核实，需要时选中此发票，点击“发送邮件”。";
    // An unknown outcome keeps result 0 like a plain failure, and in the stored state only the tip
    // tells them apart. Malformed replies such as 5500 or 550x count as unknown, not as refusals.
    const struct
    {
        Fault fault;
        QString state;
        QString line_end;
        bool is_sent_again;
    } cases[] = {
        {Fault::HangUpAfterMessage, "0|" + unknown, unknown, false},
        {Fault::SilentAfterMessage, "0|" + unknown, unknown, false},
        {Fault::HangUpMidAnswer, "0|" + unknown, unknown, false},
        {Fault::StrayLineAfterMessage, "0|" + unknown, unknown, false},
        {Fault::GoOnAfterMessage, "0|" + unknown, unknown, false},
        {Fault::Answer550x, "0|" + unknown, unknown, false},
        {Fault::Answer5500, "0|" + unknown, unknown, false},
        {Fault::Answer550Hyphen, "0|" + unknown, unknown, false},
        {Fault::Answer250Hyphen, "0|" + unknown, unknown, false},
        {Fault::HangUpAtData, "0|邮件发送失败", "发送失败。", true},
        {Fault::RefuseMessage, "0|邮件发送失败", "发送失败。", true},
        {Fault::DeferMessage, "0|邮件发送失败", "发送失败。", true},
        {Fault::HangUpAtQuit, "1|邮件发送成功", "发送成功。", false},
        {Fault::ForwardMessage, "1|邮件发送成功", "发送成功。", false},
    };
    // Wraps the real call to shorten its timeout, since the silent server would otherwise hold the
    // test for the full wait. Later jobs use the same mailer and so get the same limit.
    download_job.mailer.smtp = [call = smtp_call_to(mail_server)](SmtpRequest request) {
        request.timeout = 3s;
        return call(request);
    };

    int number = 0;
    // Doubtful invoices of earlier cases stay unsent, so each mail_the_rest() below also checks
    // that none of them goes out later.
    for (const auto& [fault, state, line_end, is_sent_again] : cases) {
        const SampleInvoice invoice(++number, "甲");
        invoice.issue("a@example.com");
        mail_server.set_fault(fault);
        download();
        EXPECT_EQ(mail_states().last(), state) << number;
        EXPECT_EQ(lines.last(), "收件人:a@example.com,附件:044032100111_"
                                    + QString::number(number).rightJustified(8, '0') + "_甲.pdf。"
                                    + line_end);
        EXPECT_EQ(logged("日志/邮件日志.txt").last(), lines.last());

        mail_server.set_fault(Fault::None);
        // Taken after the download, because some cases deliver the message before the connection
        // fails.
        const std::size_t mails = mail_server.mails().size();
        mail_the_rest();
        EXPECT_EQ(mail_server.mails().size() - mails, is_sent_again ? 1 : 0) << number;
    }

    // The operator's own command sends them.
    const std::vector<InvoiceRecord> unknowns = unsent_invoices();
    // One for each case with the unknown tip; the three refused mails were sent by mail_the_rest()
    // in the meantime.
    ASSERT_THAT(unknowns, SizeIs(9));
    for (const InvoiceRecord& invoice : unknowns)
        run(send_invoice_email, {download_job.mailer, {invoice}});
    EXPECT_THAT(mail_states(), testing::Each(QString("1|邮件发送成功")));
}

TEST_F(Delivery, MailIsRecordedEvenWhenItCannotBeLogged)
{
    SampleInvoice(1, "甲").issue("a@example.com");
    // A folder with the log file's name makes writing the log fail after the mail has gone, so the
    // result must be stored first.
    ensure_folder("日志/邮件日志.txt");

    EXPECT_THAT(download(), HasText("auto_invoice error:traceback:\n"));
    EXPECT_THAT(mail_states(), ElementsAre("1|邮件发送成功"));
}

TEST_F(Delivery, MailWhoseOutcomeCannotBeStoredIsNotRepeatedUnasked)
{
    SampleInvoice(1, "甲").issue("a@example.com");
    // The trigger aborts an update that sets the given column. Dropping the previous one first
    // lets one name serve both stages.
    const auto refuse_updates_of = [](const QString& column) {
        Database().execute("DROP TRIGGER IF EXISTS refusal");
        Database().execute("CREATE TRIGGER refusal BEFORE UPDATE OF " + column
                           + " ON invoice BEGIN SELECT RAISE(ABORT, 'refused'); END");
    };
    // No mail may leave while the tip cannot be written: the doubtful tip is stored before
    // sending, so an interruption never looks like a mail not yet tried.
    refuse_updates_of("email_send_tip");
    EXPECT_THAT(download(), HasText("refused"));
    EXPECT_THAT(mail_server.mails(), IsEmpty());

    // Now the tip can be stored but the result cannot, so the mail goes out and the row is left
    // with the doubtful tip.
    refuse_updates_of("email_send_result");
    EXPECT_THAT(mail_the_rest(), HasText("发送成功。\n【操作中断】发送结果未能保存：refused"));
    Database().execute("DROP TRIGGER refusal");

    mail_the_rest();
    EXPECT_THAT(lines.last(), HasText("邮件可能已发出"));
    // Even a repeated download of the same invoice must respect the stored doubt.
    restore_from_history(SampleInvoice(1, "甲").serial);
    download();
    EXPECT_THAT(lines.last(), HasText("邮件可能已发出"));
    EXPECT_THAT(mail_server.mails(), SizeIs(1));

    run(send_invoice_email, {download_job.mailer, unsent_invoices()});
    EXPECT_THAT(mail_states(), ElementsAre("1|邮件发送成功"));
}

TEST_F(Delivery, InvoiceThatCannotBeFiledWaitsForTheNextRun)
{
    const SampleInvoice sample(1, "甲");
    sample.issue("a@example.com");
    const QString renamed = "电子发票文件改名/甲-113.00-20210803-00000001.pdf";
    // A folder standing where a file should go makes either the renamed copy or the move to
    // history fail.
    for (const QString& blocked : {renamed, "历史" + sample.request_path}) {
        ensure_folder(blocked);
        EXPECT_THAT(download(), HasText("auto_invoice error:traceback:\n"));
        // Result and request must stay together, or the next run could not take the invoice up
        // again.
        EXPECT_THAT(names_in("回写文件") + names_in("备份文件"), SizeIs(2)) << blocked;
        QDir().rmdir(blocked);
    }

    EXPECT_EQ(download(), completed);
    EXPECT_EQ(read_bytes(renamed), "%PDF");
    // One mail over all three runs shows that mailing waits until the invoice is filed.
    EXPECT_THAT(mail_server.mails(), SizeIs(1));
}

TEST_F(Delivery, EndOfTheProgramStopsAJobAfterTheCurrentInvoice)
{
    // The worker is destroyed when this function returns, which abandons its job as the end of the
    // program would.
    const auto abandon = [](const Job& job) {
        Runthread worker;
        worker.start_job(
            [&](const Reporter& report) {
                // Holding the job back until it is abandoned makes the outcome independent of
                // timing. The job then still handles exactly one invoice.
                EXPECT_TRUE(QTest::qWaitFor(is_job_abandoned, 60'000));
                return job(report);
            },
            [](const WorkerReport&) {});
    };
    for (const int number : {1, 2, 3})
        SampleInvoice(number, "甲").issue();

    abandon(std::bind_front(auto_invoice, download_job));
    EXPECT_THAT(names_in("回写文件"), SizeIs(2));

    // Downloads the two invoices left over; none has an address yet, so no mail is sent.
    download();
    Database().execute("UPDATE invoice SET email = 'a@example.com'");
    abandon(
        std::bind_front(auto_send_invoice_email, MailJob{download_job.mailer, unsent_invoices()}));
    // The two rows not reached keep result 0 and an empty tip, so they remain due for mailing.
    EXPECT_THAT(mail_states(), ElementsAre("1|邮件发送成功", "0|", "0|"));
}

} // namespace
} // namespace velmo
