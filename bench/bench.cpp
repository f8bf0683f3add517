// Drives the real window through the work that takes longest, and prints what it measured. It
// fails when a result is wrong, never because of a time.

#include "core/file_moves.h"
#include "core/files.h"
#include "core/folder_listing.h"
#include "core/goods_table.h"
#include "einvoice/samples.h"
#include "pipeline/import/templates.h"
#include "support/goods_lists.h"
#include "support/window_fixture.h"

#include <QElapsedTimer>
#include <QTimer>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <vector>

namespace velmo {
namespace {

// The long list has ten times the lines of the short one, so work that grows in step with the
// lines gives a ratio near 10, under the goal of 12 ×, while quadratic work would give about 100.
// The numbers also name the input files, and the printed labels repeat them as plain text, so
// change them together.
constexpr int long_list = 60'000;
constexpr int short_list = 6'000;
constexpr int documents = 1'200;

// Counts only what `work` does before it returns, so a caller that starts a background job has to
// wait for it inside `work`.
double seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

// Runs `measure` three times and takes index 3 / 2 = 1 of the sorted results, so one slow or lucky
// round does not count. Side effects of `measure` happen three times, and each round must cope
// with what the last one left.
double median_of(const std::function<double()>& measure)
{
    std::array<double, 3> results{};
    std::ranges::generate(results, measure);
    std::ranges::sort(results);
    return results[results.size() / 2];
}

// Linux gives ru_maxrss in kilobytes, so 409,600 becomes 400. It is the highest value since the
// process began and never falls, so the moment of the call decides which work it covers.
double peak_megabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

// The unit brings its own leading space: 12.34 with one place and " ×" becomes "12.3 ×".
QString figure(double number, int places, const char* unit)
{
    return QString::number(number, 'f', places) + unit;
}

// Prints one row of a Markdown table. The goal is text for the reader and is compared with
// nothing.
void print_row(const QString& work, const QString& measured, const QString& goal = {})
{
    std::cout << "| " << work << " | " << measured << " | " << goal << " |\n";
}

class Bench : public WindowTest
{
protected:
    /// Measured once: a second start would find the fonts and pictures loaded.
    double start_time()
    {
        return seconds([this] {
            start();
            QApplication::processEvents(); // paints the window
        });
    }

    // Puts the list, such as 6000.xls for 6,000 lines, in the place of the full template, and
    // leaves it there for later calls of output_time(). The copying is not timed.
    double import_time(int lines)
    {
        write_bytes(paths::full_template, read_bytes(QString("%1.xls").arg(lines)));
        return median_of([this] {
            QElapsedTimer pause;
            QTimer pulse;
            // Ticks are due every 5 ms and need the window's event loop, so the gap between two of
            // them shows how long the window could not respond. restart() returns that gap in
            // milliseconds: 250 counts as 0.25 s.
            connect(&pulse, &QTimer::timeout, [&] {
                longest_freeze = std::max(longest_freeze, double(pause.restart()) / 1000);
            });
            pause.start();
            pulse.start(5);
            const double time = seconds([this] {
                click("read_data_pushButton");
                wait_for_jobs();
            });
            // Makes a last tick due at once, so that a freeze at the very end of the import, after
            // the last regular tick, is counted too.
            pulse.start(0);
            QApplication::processEvents();
            EXPECT_THAT(take_messages(), testing::ElementsAre("数据读入成功。"));
            return time;
        });
    }

    // Imports whatever list stands as the full template, once and untimed, then times the output
    // three times. The messages and files are checked straight after the click, so the output must
    // be complete when the click returns.
    double output_time(const QString& kind)
    {
        choose("kplx_comboBox", kind);
        click("read_data_pushButton");
        wait_for_jobs();
        return median_of([this] {
            // Drops the import's message before the first round, as the check below accepts
            // exactly one message.
            take_messages();
            const double time = seconds([this] { click("generate_xml_pushButton"); });
            EXPECT_THAT(take_messages(), testing::ElementsAre(HasText("已生成xml文件")));
            // The count is the same after each of the three rounds, so a round must replace the
            // files of the one before and not add to them.
            EXPECT_EQ(get_file_list(paths::imports, ".xml").size(), documents);
            return time;
        });
    }

    /// The yardstick: the rows of `main`, inserted by one prepared statement in one transaction.
    static double insert_time()
    {
        // Takes the rows that the last import left in the table, so a list must have been imported
        // before. Reading and clearing stay outside the timed part.
        Database database;
        const StoredRows rows = read_stored_rows(database);
        return median_of([&] {
            database.clear_table("main");
            return seconds([&] { replace_main(database, rows); });
        });
    }

    // Grows over all calls of import_time() and is never reset, so it has to be read before
    // imports that should not count.
    double longest_freeze = 0;
};

// A file held in memory, so that reading it is no part of the time measured for writing.
struct File
{
    QString name;
    QByteArray bytes;
};

// Takes the reason from errno, so call it directly after the system call it judges, before another
// call can overwrite the value.
void require(bool is_done, const char* what)
{
    if (!is_done)
        throw Error(QString(what) + ": " + QString::fromLocal8Bit(std::strerror(errno)));
}

/// Writes each file under its name and ".new", and closes it.
void write_each(const std::vector<File>& files, const QString& folder)
{
    for (const File& file : files) {
        const QByteArray path = QFile::encodeName(folder + '/' + file.name + ".new");
        // O_EXCL makes this fail if the ".new" file already exists, so the folder must hold none
        // from an earlier round.
        const int handle = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        require(handle >= 0, "open");
        const bool is_written =
            ::write(handle, file.bytes.constData(), file.bytes.size()) == file.bytes.size();
        // close() stands first in the condition, so the handle is released also when the write
        // fell short.
        require(::close(handle) == 0 && is_written, "write");
    }
}

// Needs write_each() to have run for the same files and folder. A rename within one folder swaps
// the name in one step, so a reader finds the complete file or none under it.
void rename_each(const std::vector<File>& files, const QString& folder)
{
    for (const File& file : files) {
        const QByteArray path = QFile::encodeName(folder + '/' + file.name);
        require(::rename((path + ".new").constData(), path.constData()) == 0, "rename");
    }
}

/// Calls `sync` with a handle of the folder.
void sync_at(const QString& folder, int (*sync)(int))
{
    const int handle =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    require(handle >= 0, "open");
    // The result is kept until the handle is closed, so a failed sync does not leak it.
    const bool is_synced = sync(handle) == 0;
    require(::close(handle) == 0 && is_synced, "sync");
}

/// The floor under a run of 生成xml: the bytes of its files, which are in `source`, and of their
/// history copies, written under other names beside their places, one sync of the file system,
/// each renamed into place, and the two folders synced.
double one_sync_time(const QString& source, const QStringList& names)
{
    std::vector<File> files;
    for (const QString& name : names)
        files.push_back({name, read_bytes(QDir(source).filePath(name))});
    const QStringList folders = {full_path("one sync/files"), full_path("one sync/copies")};
    return median_of([&] {
        // Each round starts without the folders, because write_each() refuses names that exist.
        QDir("one sync").removeRecursively();
        for (const QString& folder : folders)
            ensure_folder(folder);
        ::sync(); // the last round's removal is no part of this one
        return seconds([&] {
            for (const QString& folder : folders)
                write_each(files, folder);
            // syncfs() flushes the whole file system, so one call through the first folder also
            // covers the files in the second. It comes before the renames, so that no final name
            // can point to contents not yet on disk; the fsync() of each folder then makes its
            // renames last.
            sync_at(folders.front(), ::syncfs);
            for (const QString& folder : folders) {
                rename_each(files, folder);
                sync_at(folder, ::fsync);
            }
        });
    });
}

TEST_F(Bench, PrintsTheTable)
{
    run_python(read_bytes(source_path("bench/make_data.py")), full_titles());

    const double starting = start_time();
    // The short list goes first, so that the long one is left as the template for both output runs
    // and its rows are in the table for insert_time().
    const double short_import = import_time(short_list);
    const double long_import = import_time(long_list);
    // Read here, before the matched imports further down can raise it.
    const double freeze = longest_freeze;
    const double paper = output_time("专普");
    // The names are noted now because the electronic run writes to the same folder. The contents
    // are read later, from the paper history.
    const QStringList paper_files = list_folder(paths::imports);
    const double electronic = output_time("电子");
    const double memory = peak_megabytes();
    // After the peak of memory, which these files in memory would raise.
    const double paper_floor = one_sync_time(paths::paper_history, paper_files);
    const double electronic_floor = one_sync_time(paths::imports, list_folder(paths::imports));
    const double insert = insert_time();

    choose("kplx_comboBox", "专普");
    answer_input("8");
    for (const char* option :
         {"is_match_gfxx_checkBox", "is_match_spbm_checkBox", "is_djhb_checkBox"})
        click(option);
    // The clicks toggle the boxes. Were this option off, the rows below would time the import
    // without merging under the wrong label.
    ASSERT_TRUE(window().settings().is_djhb);
    take_messages();
    const double short_matched = import_time(short_list);
    const double long_matched = import_time(long_list);

    print_row("work", "measured", "goal");
    print_row("---", "---", "---");
    print_row("import of 60,000 lines, from the click to the message",
              figure(long_import, 2, " s"));
    print_row("one bulk insert of the same rows", figure(insert, 2, " s"));
    // Both times come from the same machine and the same rows, so the ratio says more than seconds
    // do: 2.4 s against 0.2 s is 12 ×.
    print_row("import against bulk insert", figure(long_import / insert, 1, " ×"), "12 ×");
    print_row("60,000 lines against 6,000", figure(long_import / short_import, 1, " ×"), "12 ×");
    print_row("the same with matching and merging", figure(long_matched / short_matched, 1, " ×"),
              "12 ×");
    print_row("longest freeze of the window during the import", figure(freeze, 2, " s"), "1 s");
    print_row("peak memory", figure(memory, 0, " MB"), "400 MB");
    print_row("生成xml, 1,200 paper invoices", figure(paper, 2, " s"), "3 s");
    print_row("生成xml, 1,200 electronic invoices", figure(electronic, 2, " s"), "3 s");
    print_row("their 2,400 files and copies written with one sync, paper",
              figure(paper_floor, 2, " s"));
    print_row("the same, electronic", figure(electronic_floor, 2, " s"));
    print_row("生成xml of paper invoices against its files", figure(paper / paper_floor, 1, " ×"),
              "3 ×");
    print_row("生成xml of electronic invoices against its files",
              figure(electronic / electronic_floor, 1, " ×"), "3 ×");
    print_row("start with 20,000 products and 20,000 customers", figure(starting, 2, " s"), "1 s");
}

/// The same work in a fresh folder and in one aged as years of work leave it, whose history no run
/// of today can meet: it should hardly notice that history.
class AgedFolder : public WindowTest
{
protected:
    static constexpr int mailed = 50;

    // The window keeps its settings and its mail function as constants from construction, so both
    // must point to the local servers before start(). The lambda looks up `mail_server` at each
    // call.
    AgedFolder()
    {
        pdf_server.answer_always(pdf_reply("%PDF").body);
        ini.ca_file = certificate.ca_file();
        ini.pdf_url = pdf_server.address();
        smtp = [this](const SmtpRequest& request) { return smtp_call_to(mail_server)(request); };
    }

    // The seller's row must be in the table before the window starts and is told to use it as
    // default.
    void start_with_accounts()
    {
        list_codes();
        Database().execute("INSERT INTO khbm(gfmc, gfsh) VALUES('销方公司', '91440300000000001X')");
        start();
        window().set_default_seller("销方公司");
        enter_accounts(form(), "password");
    }

    void read_list(const QString& kind, int invoices)
    {
        QStringList lines;
        for (int number = 1; number <= invoices; ++number)
            lines << QString("djh=%1 gfmc=购方%1 email=%1@example.com sl=1 hsdj=113").arg(number);
        write_full_template(lines.join(" | "));
        choose("kplx_comboBox", kind);
        click("read_data_pushButton");
        wait_for_jobs();
        take_messages();
    }

    // The list is kept to five invoices, so that time spent on the history stands out against the
    // output itself.
    double output_time(const QString& kind)
    {
        read_list(kind, 5);
        return median_of([this] {
            const double time = seconds([this] { click("generate_xml_pushButton"); });
            EXPECT_THAT(take_messages(), testing::ElementsAre(HasText("已生成xml文件")));
            EXPECT_EQ(get_file_list(paths::imports, ".xml").size(), 5);
            return time;
        });
    }

    /// 自动下载+发邮件 of a run that the issuing program has taken and answered.
    double delivery_time()
    {
        read_list("电子", mailed);
        click("generate_xml_pushButton");
        take_messages();
        issue_imported_requests();
        // The server keeps the mails of earlier rounds, so only the growth is checked: with 50
        // there before, 100 are expected after.
        const auto before = mail_server.mails().size();
        const double time = seconds([this] {
            click("pushButton_37");
            wait_for_jobs();
        });
        EXPECT_THAT(take_messages(), testing::ElementsAre("下载最近pdf和发送邮件已完成。"));
        EXPECT_EQ(mail_server.mails().size(), before + mailed);
        return time;
    }

    /// 下载 of the last invoice delivered, whose PDF has gone.
    double download_time()
    {
        form().dateEdit->setDate({2021, 8, 3});
        click("pushButton_4");
        form().invoice_tableView->selectRow(0);
        // Invoice 50 is padded to eight digits, so the name ends in 00000050_购方50.pdf. The
        // selected row must be this invoice.
        const QString pdf = QString("%1/044032100111_%2_购方%3.pdf")
                                .arg(paths::pdfs, QString::number(mailed).rightJustified(8, '0'))
                                .arg(mailed);
        // Without the removal, the check for the file would pass even if nothing had been
        // downloaded.
        remove_file(pdf);
        const double time = seconds([this] {
            click("pushButton_7");
            wait_for_jobs();
        });
        EXPECT_THAT(take_messages(), testing::ElementsAre("下载最近pdf和发送邮件已完成。"));
        EXPECT_TRUE(QFileInfo::exists(pdf));
        return time;
    }

    struct Times
    {
        double paper;
        double electronic;
        double delivery;
        double download;
    };

    Times times()
    {
        // A braced list is evaluated from left to right, and the fields of Times stand in the same
        // order. The download relies on this, as it fetches again an invoice that delivery_time()
        // has just delivered.
        return {output_time("专普"), output_time("电子"), delivery_time(), download_time()};
    }

    // Stands before the servers, which are built from it and destroyed before it.
    Certificate certificate;
    HttpServer pdf_server{certificate};
    SmtpServer mail_server{certificate};
};

TEST_F(AgedFolder, PrintsWhatHistoryCosts)
{
    start_with_accounts();
    times(); // the first round also warms up the servers, the window and the file system's caches
    const Times fresh = times();
    // Ages the folder under the running window, so both rounds share one start and one set of
    // servers.
    run_python(read_bytes(source_path("bench/age_folder.py")));
    const Times aged = times();

    const auto print = [](const char* work, double in_fresh, double in_aged) {
        // A ratio of 1.0 means that the history costs nothing: 0.120 s against 0.100 s prints 1.2
        // ×.
        std::cout << "| " << work << " | " << figure(in_fresh, 3, " s") << " | "
                  << figure(in_aged, 3, " s") << " | " << figure(in_aged / in_fresh, 1, " ×")
                  << " |\n";
    };
    std::cout
        << "\n| with 200,000 requests and 4 × 100,000 history files | fresh | aged | ratio |\n"
        << "| --- | --- | --- | --- |\n";
    print("生成xml, 5 paper invoices", fresh.paper, aged.paper);
    print("生成xml, 5 electronic invoices", fresh.electronic, aged.electronic);
    print("自动下载+发邮件, 50 invoices", fresh.delivery, aged.delivery);
    print("下载 of one invoice", fresh.download, aged.download);
}

} // namespace
} // namespace velmo
