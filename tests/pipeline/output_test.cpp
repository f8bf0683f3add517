/*
 * Checks what leaves the program: XML files for the issuing program, their history copies, rows of
 * the invoice table and paper lists. The fixture's fill puts lines straight into the table main,
 * generate runs gen_fp_xml with a fixed salt and time, and the tests then look at folders and
 * database. Several tests use small or foreign mounts, failing syncs or killed runs to pin the
 * order that keeps a serial from being used twice: the paper copy or the electronic request's row
 * comes before the file with that serial. Paths are relative to the working folder.
 */
#include "core/encoding.h"
#include "core/files.h"
#include "core/goods_table.h"
#include "core/schema.h"
#include "pipeline/output/invoice_xml.h"
#include "pipeline/output/output.h"
#include "pipeline/totals.h"
#include "support/goods_lists.h"
#include "support/line_text.h"
#include "support/special_files.h"
#include "support/system_calls.h"
#include "support/testing.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <fcntl.h>
#include <linux/magic.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

namespace velmo {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

// Packs the awkward cases into one line: a slash that no file name may hold, characters that XML
// reserves, an emoji that GBK lacks, a control character and a line break in the remark, and a
// price with an exponent.
const QString discounted_line =
    "gfmc=甲/乙&<丙>😀 gfsh=91 gfdzdh=路 gfyhzh=行 bz=\"一\"\x01\n'二' spmc=纸 "
    "ggxh=A4 jldw=箱 spbm=106 syyhzcbz=0 lslbz=3 yhzcsm=无 "
    "sl=2.5 dj=4.0E+1 je=100 se=13 zk=10 hszk=11.3";

Settings named_settings(const QString& choices)
{
    Settings settings = settings_of(choices);
    settings.soft_qq = "0000";
    settings.kpr = "开";
    settings.skr = "收";
    settings.xfsh = "92";
    settings.xfdzdh = "街";
    settings.xfyhzh = "户";
    return settings;
}

/// The expected files are kept as UTF-8 with LF.
QByteArray expected_file(const QString& name)
{
    const QString text = read_bytes(source_path("tests/pipeline/data/" + name)).trimmed();
    return to_gbk(QString(text).replace('\n', "\r\n"));
}

// Reads the elements in document order, whichever of the tags they have. An empty element adds an
// empty text, so neighbouring commas in an expected value mark blank fields; a tag with attributes
// isn't matched.
QString texts_of(const QString& tags, const QByteArray& xml)
{
    QStringList texts;
    auto matches = QRegularExpression("<(?:" + tags + ")>([^<]*)<").globalMatch(*from_gbk(xml));
    while (matches.hasNext())
        texts << matches.next().captured(1);
    return texts.join(',');
}

TEST(InvoiceXml, FilesAreExactToTheByte)
{
    const InvoiceRows rows = invoice_lines(discounted_line);
    EXPECT_EQ(gen_single_xml(rows, "S1", named_settings("航信")), expected_file("paper.txt"));
    EXPECT_EQ(gen_single_dz_xml(rows, "S1", named_settings("电子 不含税")).xml,
              expected_file("electronic.txt"));
}

TEST(InvoiceXml, FollowsTheIssuingProgramAndTheKind)
{
    const struct
    {
        const char *choices, *list, *tags, *expected;
    } cases[] = {
        {"Ukey 收购", "gfmc=农户 je=1", "Skr|Sgbz|Je", "农户,02,1.00"},
        {"百望", "je=2.345 zk=0.125 hszk=0.14 | sl=3.0 dj=1.2E-7 kce=5",
         "Hsbz|Sgbz|Xh|Sl|Dj|Je|Kce", "2,0,1,,,2.34,,2,,,-0.13,,3,3,0.00000012,0.00,5.00"},
        {"航信 不含税", "je=1 zk=0.004", "Je|Se", "1.000000000000,0.00,-0.004000000000,0.00"},
        {"电子", "sl=1.3333333 dj=2 je=2.665 | sl=1.9999999 dj=2 | sl=0.0000001 dj=2",
         "XMSL|XMDJ|XMJE", "1.333333,2,2.67,2,2,0.00,,,0.00"},
    };
    for (const auto& [choices, list, tags, expected] : cases) {
        const Settings settings = settings_of(choices);
        const QByteArray xml = settings.kplx == InvoiceKind::Electronic
                                   ? gen_single_dz_xml(invoice_lines(list), "", settings).xml
                                   : gen_single_xml(invoice_lines(list), "", settings);
        EXPECT_EQ(texts_of(tags, xml), expected);
    }

    EXPECT_THAT(
        *from_gbk(gen_single_dz_xml(invoice_lines("je=1"), "", settings_of("电子 Ukey")).xml),
        HasText("\t<business comment=\"发票开具\" id=\"FPKJ\" version=\"2.0\">\r\n"
                "\t\t<REQUEST_COMMON_FPKJ class=\"COMMON_FPKJ_FPT\">\r\n"
                "\t\t\t<COMMON_FPKJ_FPT>\r\n"));
}

class Output : public testing::Test
{
protected:
    Output()
    {
        database_init();
        list_codes();
    }

    static void fill(QString list)
    {
        // The defaults go before each line's own fields and a later field wins, so djh=2 in a line
        // replaces djh=1. Filling main directly also allows lists that the import would refuse,
        // such as one with a repeated document number.
        const QString defaults = "djh=1 gfmc=甲 spmc=纸 spbm=106010502 ";
        Database database;
        replace_main(database, stored_lines(defaults + list.replace(" | ", " | " + defaults)));
    }

    QString generate(int second = 7, int minute = 6) const
    {
        // 15:06:07 on 4 March 2026 becomes the stamp 260304150607. A serial is this stamp and the
        // document number filled with zeros to seven places, 2603041506070000001; a longer number
        // such as SO-202600001 follows as it is.
        return gen_fp_xml(settings, "salt",
                          QDateTime(QDate(2026, 3, 4), QTime(15, minute, second)));
    }

    static QStringList names_in(const QString& folder)
    {
        // Qt leaves out folders, dangling links, pipes and names that it can't decode, so tests of
        // such entries ask std::filesystem instead.
        return QDir(folder).entryList(QDir::Files);
    }

    Settings settings;
};

TEST_F(Output, ReplacesTheImportFilesAndKeepsCopies)
{
    ensure_folder("导入文件/旧");
    write_bytes("导入文件/旧/old.xml", "old");
    write_bytes("导入文件/OLD.XML", "old"); // as the issuing program sees it on Windows
    const std::string gbk_xml = "导入文件/旧/\xB1\xFB.xml", gbk_text = "导入文件/\xB1\xFB.txt";
    create_file_named(QByteArray::fromStdString(gbk_xml)); // 丙, from a Windows share
    create_file_named(QByteArray::fromStdString(gbk_text));
    write_bytes("导入文件/note.txt", "note");
    write_bytes("导入文件/2603041506060000001-甲.xml.1.velmo-tmp", "left by a killed run");
    settings.keep_djsl = false;
    fill("gfmc=甲/乙 sl=1 dj=1000 je=1000 se=130 zk=10 hszk=11.3 | djh=SO-202600001 je=5 se=0.65");

    // 1000 − 10 + 5 = 995.00 is the amount after the discount and 130 − 1.30 + 0.65 = 129.35 the
    // tax, where 1.30 is hszk less zk. The two add up to 1,124.35.
    EXPECT_EQ(generate(),
              "已生成xml文件，统计信息:\n发票数量：2\n金额合计：995.00\n税额合计：129.35\n"
              "价税合计：1,124.35\nxml文件位置：【导入文件】\n"
                  + full_path("导入文件") + "\n【请注意本次生成的数据，未保留单价数量。】");
    const auto files =
        ElementsAre("2603041506070000001-甲乙.xml", "260304150607SO-202600001-甲.xml", "note.txt");
    // The same names are expected in both folders: the new files are copied and so is the
    // operator's note, while earlier XML files go, from subfolders too and whatever the case of
    // their ending.
    EXPECT_THAT(names_in("导入文件"), files);
    EXPECT_THAT(names_in("历史单张发票数据"), files);
    EXPECT_THAT(names_in("导入文件/旧"), IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(gbk_xml));
    EXPECT_TRUE(std::filesystem::exists(gbk_text));
    EXPECT_EQ(texts_of("Spbm|Sl", read_bytes("导入文件/2603041506070000001-甲乙.xml")),
              "1060105020000000000,,1060105020000000000,");
}

// A run steps on by a second until no serial of its list is taken. The first run at 07 takes 07
// and the next one 08; with the clock set back, 06 is free, and another run at 07 finds 07 and 08
// used and takes 09. From 15:59:59 the step carries over into 16:00:00.
TEST_F(Output, NoTwoRunsShareASerialANameOrACopy)
{
    fill("je=1");
    ensure_folder("导入文件");
    const auto run_at = [&](int second, const QByteArray& note, int minute = 6) {
        write_bytes("导入文件/note.txt", note);
        generate(second, minute);
        return names_in("导入文件").first();
    };
    EXPECT_EQ(run_at(7, "a"), "2603041506070000001-甲.xml");
    EXPECT_EQ(run_at(7, "a"), "2603041506080000001-甲.xml"); // in the same second
    EXPECT_EQ(run_at(6, "b"), "2603041506060000001-甲.xml"); // the clock set back
    EXPECT_EQ(run_at(7, "a"), "2603041506090000001-甲.xml");
    EXPECT_EQ(run_at(59, "a", 59), "2603041559590000001-甲.xml");
    EXPECT_EQ(run_at(59, "a", 59), "2603041600000000001-甲.xml"); // into the next hour
    EXPECT_EQ(run_at(59, "a", 59), "2603041600010000001-甲.xml");

    // Each copy must hold the serial that its own name begins with. note.txt was left there with
    // the contents a and b, so it has two copies; repeated contents add none.
    QStringList copies;
    for (const QString& name : names_in("历史单张发票数据"))
        copies << name + ' ' + texts_of("Djh", read_bytes("历史单张发票数据/" + name));
    EXPECT_THAT(copies, ElementsAre("2603041506060000001-甲.xml 2603041506060000001",
                                    "2603041506070000001-甲.xml 2603041506070000001",
                                    "2603041506080000001-甲.xml 2603041506080000001",
                                    "2603041506090000001-甲.xml 2603041506090000001",
                                    "2603041559590000001-甲.xml 2603041559590000001",
                                    "2603041600000000001-甲.xml 2603041600000000001",
                                    "2603041600010000001-甲.xml 2603041600010000001",
                                    "note (2).txt ", "note.txt "));
    EXPECT_EQ(read_bytes("历史单张发票数据/note.txt"), "a");
    EXPECT_EQ(read_bytes("历史单张发票数据/note (2).txt"), "b");

    // Either kind's copies count, and so does a request's row without its copy, whatever follows
    // the stamp in its serial.
    settings.kplx = InvoiceKind::Electronic;
    // No request has used second 09, but a paper copy has, so this run takes 10. With both history
    // folders gone, the row of SO-202600001 alone pushes the next run from 10 to 11.
    fill("je=1 | djh=SO-202600001 je=1");
    generate(9);
    QDir("历史单张发票数据").removeRecursively();
    QDir("历史单张电子发票数据").removeRecursively();
    fill("djh=SO-202600001 je=1");
    generate(10);
    EXPECT_THAT(Database().rows("SELECT fpqqlsh FROM invoice"),
                ElementsAre(Values{"2603041506100000001"}, Values{"260304150610SO-202600001"},
                            Values{"260304150611SO-202600001"}));

    // Windows takes two names that differ only in case for one.
    settings.kplx = InvoiceKind::Paper;
    // The a is filled to 000000a, which equals the 000000A of the planted copy when case is
    // ignored, so the run moves on to 13.
    fill("djh=a je=1");
    ensure_folder("历史单张发票数据");
    write_bytes("历史单张发票数据/260304150612000000A-乙.xml", "");
    EXPECT_EQ(run_at(12, "a"), "260304150613000000a-甲.xml");
}

TEST_F(Output, EveryHistoryCopyHoldsItsSerialWhateverBytesItsNameHolds)
{
    const struct
    {
        const char* name;
        const char* buyer;
    } cases[] = {
        {"UTF-8", "甲公司"},
        {"GBK", "\xBC\xD7\xB9\xAB\xCB\xBE"}, // 甲公司, as a Windows archive tool keeps it
        {"a stray byte", "甲\xFF公司"},
    };
    fill("je=1");
    // The copies planted for 07 and 08 have to be recognized by the serial before the hyphen,
    // however the buyer's name after it is encoded; a run at 07 must then end at 09.
    for (const auto& [name, buyer] : cases) {
        SCOPED_TRACE(name);
        QDir("历史单张发票数据").removeRecursively();
        ensure_folder("历史单张发票数据");
        for (const char* second : {"07", "08"}) {
            create_file_named(QByteArray("历史单张发票数据/2603041506") + second + "0000001-"
                              + buyer + ".xml");
        }
        generate(7);
        EXPECT_THAT(names_in("导入文件"), ElementsAre("2603041506090000001-甲.xml"));
    }
}

// The note can't be copied because a folder has its name, but the invoice file is already in the
// import folder. The message must therefore warn against generating again, since the same invoice
// could be issued twice.
TEST_F(Output, FailedHistoryCopySaysThatTheFilesAreOut)
{
    fill("je=1");
    ensure_folder("导入文件");
    write_bytes("导入文件/note.txt", "note");
    ensure_folder("历史单张发票数据/note.txt"); // cannot be written

    EXPECT_THAT([&] { generate(); },
                testing::ThrowsMessage<Refusal>(testing::HasSubstr("请勿重复生成")));
    EXPECT_THAT(names_in("导入文件"), ElementsAre("2603041506070000001-甲.xml", "note.txt"));
}

/// A FUSE file system mounted over a folder, as ntfs-3g or sshfs mount theirs: bindfs, showing a
/// folder of its own, in mounts of this process alone, with a daemon that ends with the process.
/// The daemon logs each request that it hears.
class FuseDisk
{
public:
    // Ends either mounted or with a reason in m_refusal. A mount that can't be had doesn't fail
    // the test here, so the caller decides how to carry on.
    explicit FuseDisk(const QString& folder)
        : m_path(QFile::encodeName(QDir(folder).absolutePath()))
        , m_log(QDir(".fuse").absoluteFilePath(folder + ".log"))
    {
        ensure_folder(folder);
        const QString source = QDir(".fuse").absoluteFilePath(folder);
        QDir(source).removeRecursively();
        ensure_folder(source);
        const QString bindfs = QStandardPaths::findExecutable("bindfs");
        if (bindfs.isEmpty()) {
            m_refusal = "bindfs is not installed";
            return;
        }
        if (!own_mounts()) {
            m_refusal = std::strerror(errno);
            return;
        }
        // The strings are built before the fork, because the child may not allocate memory:
        // another thread could have held the allocator's lock at that moment. execv also wants
        // pointers to writable characters.
        QByteArray program = QFile::encodeName(bindfs), foreground = "-f", debug = "-d",
                   from = QFile::encodeName(source), log = QFile::encodeName(m_log);
        char* const arguments[] = {program.data(), foreground.data(), debug.data(),
                                   from.data(),    m_path.data(),     nullptr};
        // If the parent dies before prctl takes effect, the signal never comes; getppid then
        // differs from this value, and the child leaves by itself.
        const pid_t parent = getpid();
        m_daemon = fork();
        if (m_daemon == 0) {
            // Only calls that are safe between a fork and an exec.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int output = ::open(log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (getppid() != parent || output < 0 || ::dup2(output, 1) < 0 || ::dup2(output, 2) < 0)
                _exit(127);
            ::execv(program.constData(), arguments);
            _exit(127);
        }
        using namespace std::chrono_literals;
        // bindfs mounts some time after it starts, so the folder is asked every 10 ms, for up to
        // 10 s.
        for (auto waited = 0ms; waited < 10s; waited += 10ms) {
            if (is_on_fuse()) {
                m_is_mounted = true;
                return;
            }
            // The daemon has ended and is now reaped. Its process number may be given to another
            // process, so m_daemon goes back to -1 and the destructor signals nobody.
            if (waitpid(m_daemon, nullptr, WNOHANG) == m_daemon) {
                m_daemon = -1;
                m_refusal = "bindfs mounted nothing: " + read_bytes(m_log).trimmed().toStdString();
                return;
            }
            std::this_thread::sleep_for(10ms);
        }
        m_refusal = "bindfs mounted nothing in 10 s";
    }

    ~FuseDisk()
    {
        if (m_daemon > 0) {
            ::kill(m_daemon, SIGTERM); // which unmounts
            waitpid(m_daemon, nullptr, 0);
        }
        // Catches a daemon that ended without unmounting; MNT_DETACH takes the mount out of the
        // tree even while something still uses it.
        if (is_on_fuse())
            umount2(m_path.constData(), MNT_DETACH);
    }

    FuseDisk(const FuseDisk&) = delete;
    FuseDisk& operator=(const FuseDisk&) = delete;

    bool is_mounted() const { return m_is_mounted; }
    const std::string& refusal() const { return m_refusal; }

    /// What the daemon was asked to do, in order: "sync F" for each sync of a file F, "rename F"
    /// for each rename to F, F relative to the folder.
    QStringList heard() const
    {
        static const QRegularExpression opened(R"(^\s*(?:open|create)\[(\d+)\] flags: \S+ /(.*)$)"),
            synced(R"(^fsync\[(\d+)\] datasync: \d$)"), renamed(R"(^rename /.* /([^/]*)$)");
        // The fsync lines carry just a handle, so the name is remembered from the open or create
        // line before them. A handle that is used again simply gets the newer name.
        QHash<QString, QString> file_of; // by the daemon's handle
        QStringList heard;
        for (const QByteArray& bytes : read_bytes(m_log).split('\n')) {
            const QString line = QFile::decodeName(bytes);
            if (const QRegularExpressionMatch open = opened.match(line); open.hasMatch())
                file_of[open.captured(1)] = open.captured(2);
            else if (const QRegularExpressionMatch sync = synced.match(line); sync.hasMatch())
                heard << "sync " + file_of.value(sync.captured(1));
            else if (const QRegularExpressionMatch rename = renamed.match(line); rename.hasMatch())
                heard << "rename " + rename.captured(1);
        }
        return heard;
    }

private:
    bool is_on_fuse() const
    {
        // The folder exists before the mount as well, so its presence proves nothing; the type of
        // its file system does.
        struct statfs status = {};
        return ::statfs(m_path.constData(), &status) == 0 && status.f_type == FUSE_SUPER_MAGIC;
    }

    QByteArray m_path;
    QString m_log;
    pid_t m_daemon = -1;
    bool m_is_mounted = false;
    std::string m_refusal;
};

TEST_F(Output, APaperSerialIsKeptBeforeItsFileLeaves)
{
    const QString first = "2603041506070000001-甲.xml", second = "2603041506070000002-甲.xml";
    const QStringList next_second = {"2603041506080000001-甲.xml", "2603041506080000002-甲.xml"};
    const struct
    {
        const char* folder;
        int free_pages; // one holds one file
        QString failed;
        QStringList out, copies, next_run;
    } cases[] = {
        // Nothing went out, and no serial was used.
        {"历史单张发票数据", 0, first, {}, {}, {first, second}},
        {"历史单张发票数据", 1, second, {first}, {first}, next_second},
        // The second copy stays without its file.
        {"导入文件", 1, second, {first}, {first, second}, next_second},
    };
    fill("je=1 | djh=2 je=1");
    // With no page free, the first copy fails and the stamp 15:06:07 stays usable. With one page
    // in the history, the first document goes all the way out and the next stops at its copy. With
    // one page in the import folder, both copies exist but the second file fails, and its serial
    // counts as used. The later run then starts from 15:06:08.
    for (const auto& [folder, free_pages, failed, out, copies, next_run] : cases) {
        SCOPED_TRACE(QString("%1 with %2 free pages")
                         .arg(folder, QString::number(free_pages))
                         .toStdString());
        QDir("导入文件").removeRecursively();
        QDir("历史单张发票数据").removeRecursively();
        SmallDisk disk(folder, 1);
        if (!disk.is_mounted())
            GTEST_SKIP() << "this system lets no test mount a file system: " << disk.refusal();
        if (free_pages == 0)
            write_bytes(QString(folder) + "/full", QByteArray(4096, ' '));

        const QString message = error_of([&] { generate(); });
        EXPECT_THAT(message, HasText(failed));
        // The message may list files that are already out exactly when there are some, hence the
        // comparison with !out.isEmpty().
        EXPECT_EQ(message.contains("已在“导入文件”中，可能已被开票软件导入：\n" + out.join('\n')
                                   + "\n其余单据未生成，原因："),
                  !out.isEmpty())
            << message;
        EXPECT_EQ(QDir("导入文件").entryList({"*.xml"}), out);
        EXPECT_EQ(QDir("历史单张发票数据").entryList({"*.xml"}), copies);
        const QStringList staged = {"*.velmo-tmp"};
        EXPECT_THAT(QDir("导入文件").entryList(staged) + QDir("历史单张发票数据").entryList(staged),
                    IsEmpty());

        // The issuing program takes what went out, the disk is freed, and the list made again.
        disk.resize(64);
        generate();
        EXPECT_EQ(names_in("导入文件"), next_run);
    }
}

TEST_F(Output, ARunWaitsForTheDiskOnceForEachFileSystem)
{
    const QString a = "2603041506070000001-甲.xml", b = "2603041506070000002-甲.xml";
    // In each folder the files are renamed first and the folder is synced once after them, which
    // makes both names last.
    const auto renames = [&](const QString& folder) {
        return QStringList{"rename " + folder + '/' + a, "rename " + folder + '/' + b,
                           "sync " + folder};
    };
    // A staged file's name, whose random part is taken out.
    const auto as_staged = [](QStringList calls) {
        static const QRegularExpression random_part(R"(\.[0-9a-z]+(\.velmo-tmp)$)");
        return calls.replaceInStrings(random_part, "\\1");
    };
    const QString paper_history = "历史单张发票数据", electronic_history = "历史单张电子发票数据";
    const QStringList folders = {"导入文件", paper_history, electronic_history};
    const QRegularExpression file_sync("^sync (" + folders.join('|') + ")/");
    enum class Disk {
        Shared,
        Own, // a file system of its own
        Fuse,
    };
    // The expected calls are those after the syncfs ones. Paper puts the history copies in place
    // first, electronic the import files, because there the serial is already kept by the
    // request's row.
    const struct
    {
        InvoiceKind kind;
        Disk disk;
        QString mounted; // the folder on a disk of its own
        QStringList after_syncfs;
    } cases[] = {
        // A copy is in place before its file appears, and a request's row before its file.
        {InvoiceKind::Paper, Disk::Shared, "", renames(paper_history) + renames("导入文件")},
        {InvoiceKind::Electronic, Disk::Shared, "",
         renames("导入文件") + renames(electronic_history)},
        // A FUSE daemon hears of no sync of its file system, only of each file's own.
        {InvoiceKind::Paper, Disk::Fuse, "导入文件", renames(paper_history) + renames("导入文件")},
        {InvoiceKind::Electronic, Disk::Fuse, electronic_history,
         renames("导入文件") + renames(electronic_history)},
        {InvoiceKind::Paper, Disk::Own, "导入文件", renames(paper_history) + renames("导入文件")},
    };
    fill("je=1 | djh=2 je=1");
    for (const auto& [kind, disk, mounted, after_syncfs] : cases) {
        SCOPED_TRACE(disk == Disk::Shared
                         ? "one disk"
                         : mounted + (disk == Disk::Fuse ? " on FUSE" : " on a disk of its own"));
        settings.kplx = kind;
        for (const QString& folder : folders)
            QDir(folder).removeRecursively();
        // Rows of an earlier round would hold the serials of 15:06:07 and move this run to another
        // second.
        Database().execute("DELETE FROM invoice");
        std::optional<SmallDisk> small_disk;
        if (disk == Disk::Own) {
            small_disk.emplace(mounted, 64);
            if (!small_disk->is_mounted()) {
                GTEST_SKIP() << "this system lets no test mount a file system: "
                             << small_disk->refusal();
            }
        }
        std::optional<FuseDisk> fuse_disk;
        if (disk == Disk::Fuse)
            fuse_disk.emplace(mounted);

        SystemCalls system;
        if (fuse_disk && !fuse_disk->is_mounted()) {
            // Without a real mount, the order of the program's own calls can still be tested by
            // letting statfs report FUSE for the folder. The comparison with the daemon's log
            // further down is then left out.
            const std::string note =
                "no FUSE mount, so a stand-in statfs tells FUSE: " + fuse_disk->refusal();
            RecordProperty("fuse", note);
            std::cout << note << '\n';
            system.pretend_fuse(mounted);
        }
        generate();
        QStringList calls = system.without_file_syncs();
        // A commit, the journal's removal, is synced before any file goes: the requests' rows.
        const qsizetype commit = calls.lastIndexOf("unlink data.db-journal");
        if (kind == InvoiceKind::Electronic) {
            ASSERT_GE(commit, 0) << calls.join('\n').toStdString();
        }
        // The sync of the program's folder must come right after the unlink, otherwise the removal
        // of the journal might not outlast a power cut. Both calls are then cut off, with
        // everything before them, so that only the calls for the files are compared.
        if (commit >= 0) {
            EXPECT_EQ(calls.value(commit + 1), "sync .");
            calls = calls.mid(commit + 2);
        }
        const QStringList syncfs = calls.filter(QRegularExpression("^syncfs "));
        // One syncfs covers a whole file system, however many files it holds. Two disks need two
        // calls; on FUSE the files are synced singly, so one call remains.
        EXPECT_EQ(syncfs.size(), disk == Disk::Own ? 2 : 1) << calls.join('\n').toStdString();
        EXPECT_EQ(calls.mid(syncfs.size()), after_syncfs) << calls.join('\n').toStdString();

        // Each file staged on FUSE is synced before the first rename, and none elsewhere.
        const QStringList all_calls = system.calls();
        // indexOf with an expression matches whole entries, hence the .* after rename. What counts
        // is the part before the first rename: a file renamed before its data is on disk could
        // turn up empty after a crash.
        const qsizetype first_rename = all_calls.indexOf(QRegularExpression("rename .*"));
        const QStringList file_syncs = all_calls.mid(0, first_rename).filter(file_sync);
        const QStringList staged = {"sync " + mounted + '/' + a + ".velmo-tmp",
                                    "sync " + mounted + '/' + b + ".velmo-tmp"};
        EXPECT_EQ(as_staged(file_syncs), disk == Disk::Fuse ? staged : QStringList())
            << all_calls.join('\n').toStdString();
        // Where FUSE is real, the daemon's log is compared as well: both file syncs must reach it,
        // and both before the renames.
        if (fuse_disk && fuse_disk->is_mounted()) {
            EXPECT_EQ(as_staged(fuse_disk->heard()),
                      QStringList({"sync " + a + ".velmo-tmp", "sync " + b + ".velmo-tmp",
                                   "rename " + a, "rename " + b}));
        }
    }
}

TEST_F(Output, AFolderThatTheDiskDoesNotConfirmKeepsItsFilesAndCopies)
{
    const QStringList both = {"2603041506070000001-甲.xml", "2603041506070000002-甲.xml"};
    const QString reason = QString::fromLocal8Bit(std::strerror(EIO));
    // In the first two cases the files are already out, so the message says so, and copies and
    // rows stay. In the third the sync of the copies fails and no file may follow, though the
    // copies themselves remain.
    const struct
    {
        InvoiceKind kind;
        const char* failing; // the folder whose sync fails
        const char* message;
        QStringList out, copies;
        qint64 requests;
    } cases[] = {
        {InvoiceKind::Paper, "导入文件", "全部xml文件已在“导入文件”中，但磁盘未确认已写入，原因：",
         both, both, 0},
        {InvoiceKind::Electronic, "导入文件",
         "全部xml文件已在“导入文件”中，但磁盘未确认已写入，原因：", both, both, 2},
        // A copy that the disk did not confirm lets no file go out.
        {InvoiceKind::Paper, "历史单张发票数据", "", {}, both, 0},
    };
    fill("je=1 | djh=2 je=1");
    for (const auto& [kind, failing, message, out, copies, requests] : cases) {
        SCOPED_TRACE(failing);
        settings.kplx = kind;
        const QString history =
            kind == InvoiceKind::Paper ? "历史单张发票数据" : "历史单张电子发票数据";
        for (const QString folder : {"导入文件", "历史单张发票数据", "历史单张电子发票数据"})
            QDir(folder).removeRecursively();
        Database().execute("DELETE FROM invoice");
        ensure_folder("导入文件");
        ensure_folder(history);

        SystemCalls system;
        system.fail_syncs_of(failing, EIO);
        const QString text = error_of([&] { generate(); });
        EXPECT_THAT(text, HasText(message + reason + ": " + full_path(failing)));
        EXPECT_THAT(text, testing::Not(HasText("未生成")));
        EXPECT_EQ(names_in("导入文件"), out);
        EXPECT_EQ(names_in(history), copies);
        EXPECT_EQ(Database().count("SELECT COUNT(*) FROM invoice"), requests);
    }
}

TEST_F(Output, AKilledRunLeavesWholeFilesWhoseSerialsAreKept)
{
    QStringList lines;
    for (int djh = 1; djh <= 200; ++djh)
        lines << QString("djh=%1 je=1").arg(djh);
    fill(lines.join(" | "));
    for (const InvoiceKind kind : {InvoiceKind::Paper, InvoiceKind::Electronic}) {
        settings.kplx = kind;
        const QString history =
            kind == InvoiceKind::Paper ? "历史单张发票数据" : "历史单张电子发票数据";
        // The first run fills the folders. The second also has to remove earlier files, as the
        // killed ones do, so its time is the one to divide.
        generate();
        QElapsedTimer timer;
        timer.start();
        generate();
        const qint64 run_time = timer.nsecsElapsed();

        for (int kill_at = 1; kill_at < 20; ++kill_at) {
            const pid_t child = fork();
            // The child is a copy of the test process and must not get back into gtest: exceptions
            // are swallowed, and _exit skips destructors and exit handlers.
            if (child == 0) {
                try {
                    generate();
                } catch (...) {
                }
                _exit(0);
            }
            // The kills fall at 5 %, 10 % and so on up to 95 % of the measured time, to hit
            // different steps of the run.
            std::this_thread::sleep_for(std::chrono::nanoseconds(run_time * kill_at / 20));
            ::kill(child, SIGKILL);
            ASSERT_EQ(waitpid(child, nullptr, 0), child);

            const QSet<QString> serials = [] {
                QSet<QString> found;
                for (const Values& row : Database().rows("SELECT fpqqlsh FROM invoice"))
                    found.insert(to_text(row.front()));
                return found;
            }();
            // What the issuing program takes.
            for (const QString& name : QDir("导入文件").entryList({"*.xml"}, QDir::Files)) {
                SCOPED_TRACE(name.toStdString());
                const QByteArray content = read_bytes("导入文件/" + name);
                // The XML ends in a comment, so a file that was cut short would lack the closing
                // -->.
                EXPECT_TRUE(content.endsWith("-->"));
                // Paper needs an equal copy in the history; electronic needs a row with the
                // serial, which is the part of the name before the first hyphen.
                if (kind == InvoiceKind::Paper)
                    EXPECT_EQ(read_bytes(history + '/' + name), content);
                else
                    EXPECT_TRUE(serials.contains(name.section('-', 0, 0)));
            }
        }
        // What a killed run left holds its serials until the next run, which removes it.
        QSet<QString> left_stamps;
        const QDateTime start(QDate(2026, 3, 4), QTime(15, 6, 7));
        // Sixty planted files cover the seconds from 15:06:07 to 15:07:06, so the run can't use a
        // stamp before 15:07:07.
        for (int second = 0; second < 60; ++second) {
            const QString stamp = QLocale::c().toString(start.addSecs(second), "yyMMddHHmmss");
            left_stamps.insert(stamp);
            create_file_named(history.toUtf8() + '/' + stamp.toUtf8()
                              + "0000001-\xBC\xD7.xml.1.velmo-tmp");
        }
        generate();
        EXPECT_EQ(names_in("导入文件").size(), 200);
        EXPECT_FALSE(left_stamps.contains(names_in("导入文件").first().left(12)));
        for (const char* folder : {"导入文件", "历史单张发票数据", "历史单张电子发票数据"}) {
            // directory_iterator throws for a folder that isn't there. It is used because names_in
            // wouldn't show the planted names with GBK bytes.
            ensure_folder(folder);
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                EXPECT_FALSE(entry.path().native().ends_with(".velmo-tmp")) << entry.path();
        }
    }
}

TEST_F(Output, EveryRequestFileHasItsRecordAndNoOtherRecordStays)
{
    settings.kplx = InvoiceKind::Electronic;
    fill("email=a@b.cn gfsh=91 je=100 se=13 | djh=2 je=1 | djh=3 je=1");
    ensure_folder("导入文件/2603041506070000002-甲.xml"); // cannot be written

    // A folder in the place of the second file stops the run there. The first document is out and
    // has its row; documents 2 and 3 may leave no row behind.
    EXPECT_THAT(error_of([&] { generate(); }),
                HasText("可能已被开票软件导入：\n2603041506070000001-甲.xml\n其余单据未生成"));
    EXPECT_THAT(names_in("导入文件"), ElementsAre("2603041506070000001-甲.xml"));
    // Python works out the hash from the joined fields, so the expected value doesn't come from
    // the code under test.
    const QString hash =
        run_python("import hashlib; print(end=hashlib.md5("
                   "'2603041506070000001,甲,91,B,,100.00,13.00,salt'.encode()).hexdigest())");
    EXPECT_THAT(
        Database().rows("SELECT fpqqlsh, hash, email, buyer_name, seller_name, jshj FROM invoice"),
        ElementsAre(Values{"2603041506070000001", hash, "a@b.cn", "甲", "B", 113}));

    // Without the table no request can be recorded, and then no file may go out; the file of the
    // run before is gone as well.
    Database().execute("DROP TABLE invoice");
    EXPECT_THROW(generate(), Error);
    EXPECT_THAT(names_in("导入文件"), IsEmpty());
}

TEST_F(Output, AnOldFileThatCannotGoRefusesFirst)
{
    SmallDisk disk("导入文件", 1); // a share, say, which the operator may only read
    if (!disk.is_mounted())
        GTEST_SKIP() << "this system lets no test mount a file system: " << disk.refusal();
    ensure_folder("导入文件/旧");
    write_bytes("导入文件/旧/a.xml", "taken");
    disk.make_read_only();
    // Elsewhere an empty list gets a message about having no data. Here both lists get the one
    // about the folder, so the files in it are dealt with before the lines are looked at.
    for (const QString list : {"", "je=1"}) {
        Database().clear_table("main");
        if (!list.isEmpty())
            fill(list);
        EXPECT_THAT(error_of([&] { generate(); }), HasText("“导入文件”中的xml文件被占用"));
        EXPECT_EQ(read_bytes("导入文件/旧/a.xml"), "taken");
    }
}

/// The bytes of a file, read without Velmo's help.
std::string bytes_of(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void write_named(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> entries_in(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().native());
    std::ranges::sort(names);
    return names;
}

TEST_F(Output, AFolderOfAnotherFileSystemIsPassedByAndNamed)
{
    fill("je=1");
    ensure_folder("历史单张发票数据");
    write_bytes("历史单张发票数据/2601010000000000001-乙.xml", "issued long ago");
    const QString named = "这是另一个文件系统的文件夹，已跳过：导入文件/m";
    const auto untouched = [] {
        return QStringList{read_bytes("导入文件/m/old.xml"), read_bytes("导入文件/m/sub/note.txt")};
    };
    {
        SmallDisk disk("导入文件/m", 64); // a share or a memory disk, mounted there
        if (!disk.is_mounted())
            GTEST_SKIP() << "this system lets no test mount a file system: " << disk.refusal();
        ensure_folder("导入文件/m/sub");
        write_bytes("导入文件/m/old.xml", "old");
        write_bytes("导入文件/m/sub/note.txt", "note");
        const QString summary = generate();
        EXPECT_EQ(summary.count(named), 1) << summary;
        EXPECT_TRUE(summary.endsWith('\n' + named)) << summary;
        EXPECT_EQ(untouched(), (QStringList{"old", "note"}));
        EXPECT_THAT(names_in("历史单张发票数据"),
                    ElementsAre("2601010000000000001-乙.xml", "2603041506070000001-甲.xml"));
    }

    // The program's own folder, bound there: its copies and its database are no old import files.
    QDir("导入文件").removeRecursively();
    // Walking into this mount would reach the program's own history, where the copy from 2601 is
    // an .xml file like those that a run clears away.
    const BoundFolder program_folder(".", "导入文件/m");
    ASSERT_TRUE(program_folder.is_mounted()) << program_folder.refusal();
    const QString summary = generate(8);
    EXPECT_EQ(summary.count(named), 1) << summary;
    EXPECT_EQ(read_bytes("历史单张发票数据/2601010000000000001-乙.xml"), "issued long ago");
    EXPECT_THAT(names_in("导入文件"), ElementsAre("2603041506080000001-甲.xml"));
    EXPECT_THAT(names_in("历史单张发票数据"),
                ElementsAre("2601010000000000001-乙.xml", "2603041506070000001-甲.xml",
                            "2603041506080000001-甲.xml"));
}

TEST_F(Output, WhatIsNoPlainFileIsNeverOpened)
{
    fill("je=1");
    ensure_folder("导入文件");
    write_bytes("导入文件/note.txt", "note");
    // Opening a pipe with nobody at the other end blocks. One pipe lies in the folder, the other
    // is reached through a link; the second callback releases both, so that a run that hangs can
    // still end.
    const Fifo fifo("pipe"), direct("导入文件/direct");
    ASSERT_TRUE(QFile::link(QDir::current().absoluteFilePath("pipe"), "导入文件/pipe.txt"));
    ASSERT_TRUE(QFile::link("../missing.txt", "导入文件/missing.txt"));
    ASSERT_TRUE(QFile::link(QDir::currentPath(), "导入文件/program"));

    QString summary;
    EXPECT_TRUE(ends_within(
        10s, [&] { summary = generate(); },
        [&] {
            fifo.release();
            direct.release();
        }));
    EXPECT_TRUE(summary.endsWith("\n不是普通文件，已跳过：导入文件/direct"
                                 "\n链接指向的文件不存在，已跳过：导入文件/missing.txt"
                                 "\n不是普通文件，已跳过：导入文件/pipe.txt"
                                 "\n这是文件夹，不是文件，已跳过：导入文件/program"))
        << summary;
    EXPECT_THAT(names_in("历史单张发票数据"),
                ElementsAre("2603041506070000001-甲.xml", "note.txt"));
    EXPECT_EQ(QFileInfo("导入文件/pipe.txt").symLinkTarget(),
              QDir::current().absoluteFilePath("pipe"));
}

TEST_F(Output, EveryFileLeftIsCopiedWhateverBytesItsNameHolds)
{
    fill("je=1");
    ensure_folder("导入文件/子");
    const std::string gbk_note = "\xCB\xB5\xC3\xF7.txt"; // 说明.txt, from a Windows share
    const std::string stray = "\xFF"; // a byte that no encoding of a text begins with
    write_named("导入文件/" + gbk_note, "\xB1\xB8\xD7\xA2\r\n"); // 备注
    // The length is given because the content begins with a zero byte, at which a plain literal
    // would end.
    write_named("导入文件/子/" + stray, std::string("\0\xFF", 2));
    generate();
    const std::filesystem::path history = "历史单张发票数据";
    EXPECT_THAT(entries_in(history), ElementsAre("2603041506070000001-甲.xml", gbk_note, stray));
    EXPECT_EQ(bytes_of(history / gbk_note), "\xB1\xB8\xD7\xA2\r\n");
    EXPECT_EQ(bytes_of(history / stray), std::string("\0\xFF", 2));

    // A note of other content goes beside the first, and the same content once.
    write_named("导入文件/" + gbk_note, "other");
    // The changed note becomes (2) at 08; the run at 09 finds the same content there and adds no
    // third copy.
    generate(8);
    generate(9);
    EXPECT_THAT(entries_in(history),
                ElementsAre("2603041506070000001-甲.xml", "2603041506080000001-甲.xml",
                            "2603041506090000001-甲.xml", "\xCB\xB5\xC3\xF7 (2).txt", gbk_note,
                            stray));
    EXPECT_EQ(bytes_of(history / "\xCB\xB5\xC3\xF7 (2).txt"), "other");
}

TEST_F(Output, RefusesBeforeAnyFileIsWritten)
{
    ensure_folder("导入文件");
    write_bytes("导入文件/old.xml", "old");
    // An empty list is refused, but the earlier XML file is gone by then: clearing the folder
    // comes first.
    EXPECT_EQ(error_of([&] { generate(); }), "生成失败，表中无任何数据。");
    EXPECT_THAT(names_in("导入文件"), IsEmpty());
    const QString long_name(32'767, u'名');
    const QString quote = QString(80, u'名') + "…";
    // Documents 2 and 10 both exceed the limit and 10 is named, the first of them as text; its
    // discount counts, 100010 − 10 = 100000. One clash of names comes from 0000001 with 2-甲 and
    // 0000001-2 with 甲, which both give 0000001-2-甲. 1 and 01 count as repeats because both are
    // filled to 0000001.
    const std::pair<QString, QString> cases[] = {
        {"je=1 | djh=", "存在空白单据号，请补充完整，重新生成。"},
        {"gfmc=", "存在空白购方名称，请补充完整，重新生成。"},
        {"spmc=", "生成失败：存在空白商品名称，请补充完整，重新生成。"},
        {"slv=0.015", "表内含有无效税率"},
        {"slv=", "表内含有无效税率"},
        {"djh=2 je=100001 | djh=10 je=100010 zk=10",
         "生成失败！单据号10合计金额100000，超过发票上限99999.99。"},
        {"je=99999.996", "合计金额100000.0，"},
        {"kce=1 xh=1 | djh=2 xh=2", "差额征税发票开具不应与其他项目混开。"},
        {"je=1 | djh=/../../x",
         "生成失败：单据号/../../x含有文件名不允许的字符，请修改后重新导入。"},
        {"je=1 | djh=01", "导入失败。\n原因：在模板中，存在重复的单据号:01。\n请检查修改。"},
        {"gfmc=2-甲 je=1 | djh=0000001-2",
         "生成失败：单据号1（购方2-甲）和单据号0000001-2（购方甲）的xml文件同名，"
         "请修改单据号或购方名称后重新导入。"},
        {"djh=A je=1 | djh=a", "单据号A（购方甲）和单据号a（购方甲）的xml文件同名"},
        {QString("djh=A gfmc=%1 je=1 | djh=a gfmc=%1").arg(long_name),
         QString("单据号A（购方%1）和单据号a（购方%1）的xml文件同名").arg(quote)},
        {"je=1 | spmc=" + long_name + " spbm=9", "正确的商品编码。\n['" + quote + "']"},
        {"je=1 | spmc=it's spbm=9 | spmc=笔 spbm=", "正确的商品编码。\n[\"it's\", '笔']"},
    };
    for (const auto& [list, message] : cases) {
        fill(list);
        EXPECT_THAT(error_of([&] { generate(); }), HasText(message));
        EXPECT_THAT(names_in("导入文件"), IsEmpty());
    }
    EXPECT_THAT(Database().rows("SELECT spmc FROM shadow"),
                ElementsAre(Values{"it's"}, Values{"笔"}));
}

TEST_F(Output, ADocumentMayBeExactlyAtTheLimit)
{
    // 50000.05 + 30000.15 + 19999.79 = 99999.99, a sum that doubles may miss by a trace; the limit
    // itself is allowed.
    fill("je=50000.05 | je=30000.15 | je=19999.79");
    generate();
    EXPECT_THAT(import_file_totals(), ElementsAre("甲 3 99999.99 0.00"));
}

TEST_F(Output, TotalsNameTheDiscountByThePriceType)
{
    // The total with tax comes from amount and tax, 1,000.005 + 130 = 1,130.005, shown as
    // 1,130.01, and not from hsje, which adds up to 1,130.02. Less the discount of 113 it is
    // 1,017.01.
    fill("je=1000 se=130 hsje=1130 zk=100 hszk=113 | djh=2 je=0.005 se=0 hsje=0.02");
    Database database;
    const auto status = [&](PriceType djlx) {
        return status_text(read_totals(database, djlx), djlx);
    };
    EXPECT_EQ(
        status(PriceType::WithTax),
        "发票数量:2,金额1,000.01,税额130.00,价税合计1,130.01,含税折扣113.00,净价税合计1,017.01。"
        "核对正确，点击“生成xml”。导入后不可修改基础参数。");
    EXPECT_THAT(status(PriceType::WithoutTax), HasText(",折扣100.00,净价税合计1,017.01。"));
    EXPECT_FALSE(exam_hsje(database));
}

TEST_F(Output, PaperListsAreOneWorkbookForEachDocument)
{
    write_bytes("纸质票清单-9.xls", "old");
    fill("jldw=箱 ggxh=A4 sl=2 hsdj=56.5 hsje=113 se=13 zk=10 | slv=0.01 | djh=2");
    EXPECT_THAT(gen_fp_excel(settings), HasText("已生成纸质票清单excel:\n发票数量：2\n"));
    EXPECT_THAT(QDir().entryList({"*.xls"}), ElementsAre("纸质票清单-1.xls", "纸质票清单-2.xls"));
    // Row 1 is the first goods line, where 1.3 is the tax on the discount, 10 × 0.13. Column 17 is
    // 0 there and 1 in the next line, whose rate is 0.01.
    EXPECT_EQ(
        run_python("import xlrd; sheet = "
                   "xlrd.open_workbook('纸质票清单-1.xls').sheet_by_name('纸质清单模板');"
                   "print(sheet.ncols, sheet.row_values(1), sheet.row_values(2)[17], end='')"),
        "21 [1.0, '纸', '箱', 'A4', 2.0, 113.0, 0.13, '', 10.0, 13.0, 1.3, '', 56.5, '1', '39.0', "
        "'106010502', '', '0', '', '', '0'] 1");

    const auto refusal = [&](const QString& list) {
        fill(list);
        return error_of([&] { gen_fp_excel(settings); });
    };
    EXPECT_THAT(refusal("kce=1"), HasText("存在扣除额，不支持excel"));
    EXPECT_THAT(refusal("djh=../x"), HasText("含有文件名不允许的字符"));
    EXPECT_THAT(refusal("je=1 | djh=2 | je=2"), HasText("存在重复的单据号:1。"));
    settings.kplx = InvoiceKind::Purchase;
    EXPECT_THAT(refusal("je=1"), HasText("开票类型为：收购。"));
}

} // namespace
} // namespace velmo
