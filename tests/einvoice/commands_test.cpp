/*
 * Drives the real window through fetching PDFs and mailing them, against servers on loopback. A
 * test issues invoices, clicks a button, waits for the background job and compares the messages
 * shown, the files in the working folders, the database and the mails received. State carries over
 * from click to click, and that is the point: what one run leaves undone has to be found and
 * finished by a later one, without any mail going out twice.
 */
#include "core/database.h"
#include "core/file_moves.h"
#include "core/files.h"
#include "core/text.h"
#include "einvoice/samples.h"
#include "support/goods_lists.h"
#include "support/window_fixture.h"

#include <QSemaphore>

namespace velmo {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

constexpr auto download_all = "pushButton_37";
constexpr auto download_one = "pushButton_7";
constexpr auto mail_all = "pushButton_40";
constexpr auto mail_one = "pushButton_18";
constexpr auto downloaded = "下载最近pdf和发送邮件已完成。";
constexpr auto no_mailbox =
    "发件箱未配置。无法发送邮件。\n请进入“电票设置”，设置：发件箱和邮件内容。";

/// The real window, set up for a PDF service and a mail server on loopback.
struct Commands : WindowTest
{
    Commands()
    {
        pdf_server.answer({pdf_reply("%PDF-1"), pdf_reply("%PDF-2")});
        ini.ca_file = certificate.ca_file();
        ini.pdf_url = pdf_server.address();
        ini.password_salt = "bc";
        // Looks up mail_server at each call, so a test can put a new server in its place while the
        // window is running.
        smtp = [this](const SmtpRequest& request) { return smtp_call_to(*mail_server)(request); };
    }

    // The password is typed with blanks around it, which have to be dropped: the digest checked
    // below is that of "a" and the salt.
    void start_with_accounts()
    {
        start();
        enter_accounts(form(), " a ");
    }

    /// Clicks, waits for the job, and returns all that the user was told.
    QString command(const QString& button)
    {
        click(button);
        wait_for_jobs();
        return take_messages().join('|');
    }

    // The date is that of the sample invoices and is set before the click. The newest invoice
    // comes first: of two, row 0 is number 2 and row 1 is number 1.
    void select_row(int row)
    {
        form().dateEdit->setDate({2021, 8, 3});
        click("pushButton_4");
        form().invoice_tableView->selectRow(row);
    }

    // Declared before both servers, which are constructed from it; members are initialised in the
    // order of their declaration.
    Certificate certificate;
    HttpServer pdf_server{certificate};
    std::unique_ptr<SmtpServer> mail_server = std::make_unique<SmtpServer>(certificate);
};

TEST_F(Commands, ListBecomesOneMailForEachBuyer)
{
    list_codes();
    Database().execute("INSERT INTO khbm(gfmc, gfsh) VALUES('销方公司', '91440300000000001X')");
    // The two lines with djh=2 make one invoice. The amounts in the file names follow from here: 2
    // × 56.5 = 113.00, and 226 − 22.6 + 11.3 = 214.70.
    write_full_template("djh=1 gfmc=甲/公司 email=a@example.com bz=备注 sl=2 hsdj=56.5 | "
                        "djh=2 gfmc=乙公司😀 email=b@example.com sl=1 hsdj=226 hszk=22.6 | "
                        "djh=2 gfmc=乙公司😀 email=b@example.com spmc=笔 sl=1 hsdj=11.3");
    start_with_accounts();
    window().set_default_seller("销方公司");
    choose("kplx_comboBox", "电子");
    ASSERT_EQ(command("read_data_pushButton"), "数据读入成功。");
    ASSERT_THAT(command("generate_xml_pushButton"), HasText("发票数量：2"));
    issue_imported_requests();

    EXPECT_EQ(command(download_all), downloaded);

    // The slash and the emoji of the buyers' names do not appear in the file names.
    const QStringList pdfs{"044032100111_00000001_甲公司.pdf", "044032100111_00000002_乙公司.pdf"};
    EXPECT_EQ(names_in("电子发票文件"), pdfs);
    EXPECT_EQ(read_bytes("电子发票文件改名/甲公司-113.00-20210803-00000001.pdf"), "%PDF-1");
    EXPECT_EQ(read_bytes("电子发票文件改名/乙公司-214.70-20210803-00000002.pdf"), "%PDF-2");
    QStringList mails;
    for (const auto& mail : mail_server->mails())
        mails << mail.recipients.join(',') + ' ' + mail.attachment_name + ' ' + mail.attachment;
    EXPECT_THAT(mails, ElementsAre("a@example.com " + pdfs[0] + " %PDF-1",
                                   "b@example.com " + pdfs[1] + " %PDF-2"));
    EXPECT_THAT(selected("SELECT invoice_number, open_date, email_send_result FROM invoice"),
                ElementsAre("00000001|20210803|1", "00000002|20210803|1"));
    EXPECT_THAT(form().invoice_textBrowser->toPlainText(),
                HasText("附件:" + pdfs[1] + "。发送成功。\n"));

    // The password "a" and the salt "bc" give the digest of RFC 1321's example.
    const QString body = pdf_server.requests().at(0).body;
    EXPECT_THAT(body, HasText(R"("password_hash":"900150983cd24fb0d6963f7d28e17f72")"));
    EXPECT_THAT(body, HasText(selected("SELECT hash FROM invoice").first()));

    // Nothing goes out twice, not even when the issuing program's files come back.
    EXPECT_THAT(command(download_all), HasText("无最近开具的文件。"));
    EXPECT_EQ(command(mail_all), "不存在已下载，未发送邮件的发票。");
    select_row(0);
    remove_file("电子发票文件/" + pdfs[1]);
    EXPECT_EQ(command(download_one), downloaded);
    EXPECT_EQ(names_in("电子发票文件"), pdfs);
    // The PDF fetched again belongs to an invoice already mailed, so the count stays at two.
    EXPECT_THAT(mail_server->mails(), SizeIs(2));
}

// Breaks the chain at the PDF service first and at the mail server next, and checks after each run
// that the unfinished invoices are still waiting.
TEST_F(Commands, LaterRunsFinishWhatAnOutageLeft)
{
    SampleInvoice(1, "甲").issue("a@example.com");
    SampleInvoice(2, "乙").issue("b@example.com");
    start_with_accounts();

    pdf_server.answer({{.manner = HttpServer::Manner::HangUp}, {.body = "维护中", .status = 503}});
    EXPECT_THAT(command(download_all), HasText("auto_invoice error:traceback:\n"));
    const QString told = command(download_all);
    EXPECT_THAT(told, HasText("【操作中断】从接口获取发票pdf错误。维护中"));
    EXPECT_THAT(told, HasText(downloaded));
    // Two invoices with one file in each folder: nothing is moved away before its PDF has arrived.
    EXPECT_THAT(names_in("回写文件") + names_in("备份文件"), SizeIs(4));

    pdf_server.answer({pdf_reply("%PDF")});
    mail_server->stop();
    EXPECT_THAT(command(download_all), HasText("auto_invoice error:traceback:\n"));
    // The first invoice's PDF was saved before its mail failed, and the failure ended the run
    // before the second was fetched.
    EXPECT_THAT(names_in("电子发票文件"), SizeIs(1));

    mail_server = std::make_unique<SmtpServer>(certificate);
    EXPECT_EQ(command(download_all), downloaded);
    EXPECT_EQ(command(mail_all), "发送剩余邮件已完成。");
    EXPECT_EQ(command(mail_all), "不存在已下载，未发送邮件的发票。");
    const auto mails = mail_server->mails();
    ASSERT_THAT(mails, SizeIs(2));
    // The download run fetches and mails the invoice still waiting, b. The mail to a, whose PDF
    // was already there, is left to the command for remaining mails and so comes second.
    EXPECT_THAT(mails[0].recipients + mails[1].recipients,
                ElementsAre("b@example.com", "a@example.com"));
    EXPECT_THAT(names_in("历史回写文件") + names_in("历史备份文件"), SizeIs(4));
}

// Every row gets a bad reply, then a good one for the same invoice, so a reply that is refused
// must neither lose the invoice nor block the next run.
TEST_F(Commands, OversizedRepliesAreCutShortAndTheInvoiceWaits)
{
    // 33,554,432 bytes, counted after inflating: a zipped page of exactly this size is still read,
    // and one byte more is refused.
    constexpr qint64 limit = 32 << 20;
    const QByteArray piece = "页😀"; // two code points in seven bytes
    const QString page = QString("【操作中断】从接口获取发票pdf错误。")
                         + QString("页😀").repeated(250) + "…"; // 19 + 500 + 1 code points
    const QString too_large = "auto_invoice error:traceback:\nError: 接口返回的数据超过32 MB";
    const QMap<QString, QString> gzip{{"Content-Encoding", "gzip"}};
    constexpr int depth = 100'000; // 200 KB, and a frame of the stack for each level to write it
    const QByteArray nested =
        R"({"code":"999","d":)" + QByteArray(depth, '[') + QByteArray(depth, ']') + '}';
    const QString too_deep = "auto_invoice error:traceback:\nError: 接口返回的数据嵌套超过64层。";
    // The parser's message quotes the number it could not read, so the box must be cut short as
    // well.
    const QByteArray digits(4 << 20, '7'); // no double holds the number
    const QString unreadable =
        "auto_invoice error:traceback:\nError: [json.exception.out_of_range.406]"
        " number overflow parsing '777";
    const struct
    {
        const char* name;
        HttpServer::Reply reply;
        QString box;
        int longest_box;
        // An error page is reported and the run still ends with its closing message, which makes
        // two boxes; the other failures end the run with one.
        int box_count;
    } rows[] = {
        {"5 MB error page", {.body = piece, .status = 500, .size = 5 << 20}, page, 520, 2},
        {"inflated to the limit",
         {.body = piece, .status = 500, .headers = gzip, .size = limit},
         page,
         520,
         2},
        {"gzip bomb", {.body = piece, .headers = gzip, .size = 300'000'000}, too_large, 100, 1},
        {"a byte past the limit",
         {.body = piece, .status = 500, .size = limit + 1},
         too_large,
         100,
         1},
        {"a refusal nested deeply", {.body = nested}, too_deep, 100, 1},
        {"a number of 4 MiB digits",
         {.body = R"({"code":"000","data":)" + digits + '}'},
         unreadable,
         600,
         1},
    };
    start_with_accounts();

    int number = 0;
    for (const auto& [name, reply, box, longest_box, box_count] : rows) {
        const SampleInvoice invoice(++number, "甲");
        invoice.issue("a@example.com");
        pdf_server.answer({reply});
        click(download_all);
        wait_for_jobs();
        const QStringList boxes = take_messages();
        ASSERT_THAT(boxes, SizeIs(box_count)) << name;
        EXPECT_THAT(boxes.first(), HasText(box)) << name;
        EXPECT_LE(character_count(boxes.first()), longest_box) << name;
        // One invoice in two folders. Those of the earlier rows have gone, as each row ends with a
        // successful run.
        EXPECT_THAT(names_in("回写文件") + names_in("备份文件"), SizeIs(2)) << name;

        pdf_server.answer({pdf_reply("%PDF")});
        EXPECT_EQ(command(download_all), downloaded) << name;
        const auto mails = mail_server->mails();
        ASSERT_THAT(mails, SizeIs(number)) << name;
        EXPECT_EQ(mails.back().attachment_name,
                  QString("044032100111_%1_甲.pdf").arg(number, 8, 10, QChar('0')));
    }
}

TEST_F(Commands, RefuseWhatIsNotSetUp)
{
    start();
    EXPECT_EQ(command(download_all), "电票接口账号未配置。请进入“电票设置”，设置：电票接口。");
    EXPECT_EQ(command(mail_all), no_mailbox);
    EXPECT_EQ(command(mail_one), no_mailbox);

    quit();
    start_with_accounts();
    EXPECT_THAT(command(download_all), HasText("无最近开具的文件。\n1."));
    EXPECT_EQ(command(download_one), "未选中任何行。");
    // A port that is no number is reported as such, while the empty one further down counts as a
    // mailbox not set up.
    form().lineEdit_5->setText("x");
    EXPECT_THAT(command(mail_all), HasText("端口号"));

    // Without a mailbox the PDFs are still fetched.
    SampleInvoice(1, "甲").issue("a@example.com");
    form().lineEdit_5->clear();
    EXPECT_EQ(command(download_all), QString(no_mailbox) + '|' + downloaded);
    EXPECT_THAT(names_in("电子发票文件"), SizeIs(1));
    // The failed mail is recorded with the invoice, although the run itself ended as completed.
    EXPECT_THAT(selected("SELECT email_send_tip FROM invoice"), ElementsAre(HasText("端口号错误")));
}

TEST_F(Commands, ChosenInvoiceIsFetchedAndMailedAgain)
{
    SampleInvoice(1, "甲").issue("a@example.com");
    SampleInvoice(2, "乙").issue("b@example.com");
    start_with_accounts();
    command(download_all);
    const QString pdf = "电子发票文件/044032100111_00000001_甲.pdf";

    select_row(1);
    // After this click several rows are selected, and after the one on pushButton_36 none; mailing
    // one invoice needs exactly one row.
    click("pushButton_31");
    EXPECT_EQ(command(mail_one), "不支持多行，请选择1行。");
    click("pushButton_36");
    EXPECT_EQ(command(mail_one), "未选中任何行。");

    select_row(1);
    EXPECT_EQ(command(download_one), "下载失败。\n原因：发票pdf文件已存在，不需要下载。\n" + pdf);
    remove_file(pdf);
    answer_input("a@example.com");
    EXPECT_EQ(command(mail_one), "发票pdf文件不存在" + pdf);
    // Any other file waiting in this folder holds back the single download, even one that belongs
    // to no invoice.
    write_text("回写文件/other.txt", "");
    EXPECT_THAT(command(download_one), HasText("存在未下载的其他发票"));
    remove_file("回写文件/other.txt");
    pdf_server.answer({pdf_reply("%PDF-again")});
    EXPECT_EQ(command(download_one), downloaded);

    EXPECT_EQ(command(mail_one), ""); // cancelled
    // The blank in front is not trimmed here but makes the address invalid, and no mail goes out.
    answer_input(" a@example.com");
    EXPECT_EQ(command(mail_one), "输入邮箱错误，请重新填写。");
    EXPECT_THAT(mail_server->mails(), SizeIs(2));
    answer_input("zhang.san@example.com");
    EXPECT_EQ(command(mail_one), "发送单个邮件已完成。");

    const auto mail = mail_server->mails().at(2);
    EXPECT_THAT(mail.recipients, ElementsAre("zhang.san@example.com"));
    EXPECT_EQ(mail.attachment, "%PDF-again");
    // The address typed for this one mail does not replace the buyer's address on the invoice.
    EXPECT_THAT(selected("SELECT email FROM invoice WHERE id = 1"), ElementsAre("a@example.com"));
}

TEST_F(Commands, RunningJobKeepsItsSettingsAndTheWorker)
{
    SampleInvoice(1, "甲").issue("a@example.com");
    SampleInvoice(2, "乙").issue("b@example.com");
    // Starts at zero, so the worker stops at its first mail until release. Being shared, the
    // semaphore lives as long as the function that waits on it.
    const auto gate = std::make_shared<QSemaphore>();
    smtp = [gate, send = smtp](const SmtpRequest& request) {
        gate->acquire();
        return send(request);
    };
    start_with_accounts();

    click(download_all);
    form().lineEdit_7->setText("改过的标题");
    click(download_all);
    EXPECT_THAT(take_messages(), ElementsAre("正在执行后台操作，请稍后再试。"));
    // One permit for each of the two mails; with fewer, the job would never end and the wait below
    // would hang.
    gate->release(2);
    wait_for_jobs();

    // The second mail went out after the subject was changed in the window, yet carries the old
    // one: the job works with the settings it was started with.
    EXPECT_EQ(mail_server->mails().at(1).subject, "电子发票");
}

} // namespace
} // namespace velmo
