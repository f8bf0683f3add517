// Drives the real window through the work that takes longest, and prints what it measured. It
// fails when a result is wrong, never because of a time.

#include "core/files.h"
#include "core/goods_table.h"
#include "pipeline/import/templates.h"
#include "support/window_fixture.h"

#include <QElapsedTimer>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <iostream>

namespace velmo {
namespace {

constexpr int long_list = 60'000;
constexpr int short_list = 6'000;
constexpr int documents = 1'200;

double seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

double median_of(const std::function<double()>& measure)
{
    std::array<double, 3> results{};
    std::ranges::generate(results, measure);
    std::ranges::sort(results);
    return results[results.size() / 2];
}

double peak_megabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

QString figure(double number, int places, const char* unit)
{
    return QString::number(number, 'f', places) + unit;
}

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

    double import_time(int lines)
    {
        write_bytes(paths::full_template, read_bytes(QString("%1.xls").arg(lines)));
        return median_of([this] {
            QElapsedTimer pause;
            QTimer pulse;
            connect(&pulse, &QTimer::timeout, [&] {
                longest_freeze = std::max(longest_freeze, double(pause.restart()) / 1000);
            });
            pause.start();
            pulse.start(5);
            const double time = seconds([this] {
                click("read_data_pushButton");
                wait_for_jobs();
            });
            pulse.start(0);
            QApplication::processEvents();
            EXPECT_THAT(take_messages(), testing::ElementsAre("数据读入成功。"));
            return time;
        });
    }

    double output_time(const QString& kind)
    {
        choose("kplx_comboBox", kind);
        click("read_data_pushButton");
        wait_for_jobs();
        return median_of([this] {
            take_messages();
            const double time = seconds([this] { click("generate_xml_pushButton"); });
            EXPECT_THAT(take_messages(), testing::ElementsAre(HasText("已生成xml文件")));
            EXPECT_EQ(get_file_list(paths::imports, ".xml").size(), documents);
            return time;
        });
    }

    /// The yardstick: the rows of `main`, inserted by one prepared statement in one transaction.
    static double insert_time()
    {
        Database database;
        const StoredRows rows = read_stored_rows(database);
        return median_of([&] {
            database.clear_table("main");
            return seconds([&] { replace_main(database, rows); });
        });
    }

    double longest_freeze = 0;
};

TEST_F(Bench, PrintsTheTable)
{
    run_python(read_bytes(source_path("bench/make_data.py")), full_titles());

    const double starting = start_time();
    const double short_import = import_time(short_list);
    const double long_import = import_time(long_list);
    const double freeze = longest_freeze;
    const double paper = output_time("专普");
    const double electronic = output_time("电子");
    const double memory = peak_megabytes();
    const double insert = insert_time();

    choose("kplx_comboBox", "专普");
    answer_input("8");
    for (const char* option :
         {"is_match_gfxx_checkBox", "is_match_spbm_checkBox", "is_djhb_checkBox"})
        click(option);
    ASSERT_TRUE(window().settings().is_djhb);
    take_messages();
    const double short_matched = import_time(short_list);
    const double long_matched = import_time(long_list);

    print_row("work", "measured", "goal");
    print_row("---", "---", "---");
    print_row("import of 60,000 lines, from the click to the message",
              figure(long_import, 2, " s"));
    print_row("one bulk insert of the same rows", figure(insert, 2, " s"));
    print_row("import against bulk insert", figure(long_import / insert, 1, " ×"), "12 ×");
    print_row("60,000 lines against 6,000", figure(long_import / short_import, 1, " ×"), "12 ×");
    print_row("the same with matching and merging", figure(long_matched / short_matched, 1, " ×"),
              "12 ×");
    print_row("longest freeze of the window during the import", figure(freeze, 2, " s"), "1 s");
    print_row("peak memory", figure(memory, 0, " MB"), "400 MB");
    print_row("生成xml, 1,200 paper invoices", figure(paper, 2, " s"), "3 s");
    print_row("生成xml, 1,200 electronic invoices", figure(electronic, 2, " s"), "3 s");
    print_row("start with 20,000 products and 20,000 customers", figure(starting, 2, " s"), "1 s");
}

} // namespace
} // namespace velmo
