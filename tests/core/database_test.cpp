/*
 * Checks the SQLite database kept in data.db: its schema, its transactions and the goods rows that
 * pass through it. A test calls database_init() before it opens a Database. Two shortcuts,
 * as_stored() and StoredNumbers, are held against what replace_main() followed by
 * read_invoice_rows() gives, since they must predict the stored result without reading it. Their
 * random numbers have fixed seeds, so a failure can be repeated.
 */
#include "core/files.h"
#include "core/goods_table.h"
#include "core/schema.h"
#include "support/testing.h"

#include <QFile>

#include <random>

namespace velmo {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

TEST(Schema, HasEveryTableAndTheMappingRows)
{
    database_init();
    Database database;
    // The names are compared as one string, so a table that is added, dropped or created in
    // another order fails here.
    EXPECT_EQ(database.value("SELECT group_concat(name, ' ') FROM sqlite_master "
                             "WHERE type = 'table' AND name NOT LIKE 'sqlite%'"),
              Value("config smart_spbm_config invoice_config email_config khbm spbm spbmall main "
                    "shadow invoice custom_model custom_config custom_excel"));
    EXPECT_THAT(database.rows("SELECT id, name, zklv FROM custom_model"),
                ElementsAre(Values{1, "标题列", Null()}, Values{2, "固定值", Null()},
                            Values{3, "正则", Null()}));
    EXPECT_NO_THROW(database.rows("SELECT A, Z, A_A, A_Z, B_A, B_Z FROM custom_excel"));

    // Only spmc is given, so the row read back shows the defaults: djh is the text 1, hszk the
    // number 0, while xh and zk stay null.
    database.execute("INSERT INTO main(spmc) VALUES('纸')");
    EXPECT_THAT(database.rows("SELECT djh, gfmc, xh, syyhzcbz, zk, hszk FROM main"),
                ElementsAre(Values{"1", "", Null(), "", Null(), 0}));
}

TEST(Schema, AFailedCreationLeavesNoDatabase)
{
    // A folder with something in it occupies the name data.db.new, which makes the creation fail.
    ensure_folder("data.db.new/in the way");
    EXPECT_THROW(database_init(), Error);
    // SQLite by default creates a missing file on opening; here opening must throw and leave
    // nothing behind.
    EXPECT_THROW(Database(), Error);
    EXPECT_FALSE(QFile::exists("data.db"));
}

TEST(Database, RollsBackWhatIsNotCommitted)
{
    database_init();
    Database database;
    const auto add = [&](const char* name) {
        database.execute("INSERT INTO khbm(gfmc) VALUES(?)", {name});
    };
    {
        Transaction outer(database);
        add("kept");
        {
            // Never committed, so the end of this block undoes the inner row alone and leaves the
            // outer transaction usable.
            const Transaction inner(database);
            add("dropped");
        }
        outer.commit();
    }
    EXPECT_THAT(error_of([&] {
                    Transaction transaction(database);
                    // The second insert of the same name breaks the UNIQUE rule before commit() is
                    // reached. The clearing has to be undone with it, or the kept row would be
                    // gone.
                    database.clear_table("khbm");
                    add("twice");
                    add("twice");
                    transaction.commit();
                }),
                HasText("UNIQUE"));
    EXPECT_THAT(Database().rows("SELECT gfmc FROM khbm"), ElementsAre(Values{"kept"}));
}

TEST(Database, TidyingUpNeverStopsTheCaller)
{
    database_init();
    // Failure comes back as text and success as an empty string; nothing is thrown.
    EXPECT_EQ(my_sqlite("DELETE FROM main"), "");
    EXPECT_EQ(my_sqlite("DELETE FROM missing"), "no such table: missing");
    write_bytes("data.db-journal", {});
    wait_for_journal(200ms); // returns although the journal stays
}

TEST(GoodsTable, NumbersComeBackThroughTheirColumnsType)
{
    database_init();
    Database database;
    replace_main(database, InvoiceRows(3));
    // Replaces the three rows above, and the ids start again at 1. The same 3.50 goes into dj and
    // se but comes back as 3.50 and 3.5, because the columns differ in type; je returns with the
    // digits of a double.
    replace_main(database, InvoiceRows{{.djh = "007",
                                        .xh = 2,
                                        .syyhzcbz = "1",
                                        .sl = 2.00_d,
                                        .dj = 3.50_d,
                                        .je = 100_d / 3,
                                        .se = 3.50_d}});

    const InvoiceRows rows = read_invoice_rows(database);
    ASSERT_EQ(rows.size(), 1U);
    const InvoiceRow& row = rows.front();
    EXPECT_EQ(row.id, 1);
    EXPECT_EQ(row.xh, 2);
    EXPECT_THAT((QStringList{row.djh, row.syyhzcbz, row.sl.text(), row.dj.text(), row.je.text(),
                             row.se.text()}),
                ElementsAre("007", "1", "2", "3.50", "33.333333333333336", "3.5"));
}

TEST(GoodsTable, TheShortcutGivesWhatTheTableGives)
{
    std::mt19937_64 random(1);
    const auto number = [&] {
        // The remainder is taken before the shift, so a number below 10^11 loses up to 39 bits.
        // Small numbers thus come up as well as large ones, and so does zero.
        const auto digits = qint64(random() % 100'000'000'000 >> random() % 40);
        return Decimal(QString("%1e-%2").arg(digits).arg(random() % 12));
    };
    InvoiceRows rows(5000);
    for (InvoiceRow& row : rows) {
        row = {
            .sl = number(), .hsdj = number() / 1.13_d, .je = -number(), .se = my_round(number())};
        row.dj = my_round(row.hsdj, 12);
    }

    database_init();
    Database database;
    replace_main(database, rows);
    const InvoiceRows shortcut = as_stored(database, rows);
    for (InvoiceRow& row : read_invoice_rows(database)) {
        // Ids count from 1 and the shortcut's rows from 0, so id 1 is compared with element 0. The
        // id is cleared on the way because the given rows had none.
        const InvoiceRow& twin = shortcut.at(std::exchange(row.id, 0) - 1);
        ASSERT_TRUE(to_stored_row(row) == to_stored_row(twin)) << twin.hsdj.text();
    }
}

TEST(GoodsTable, StoredCentsAreTheCentsOfWhatTheTableGives)
{
    // Amounts within a trace of half a cent, where the double can fall on either side, and others.
    std::mt19937_64 random(2);
    const auto digits = [&](int count) {
        QString text;
        while (text.size() < count)
            text += QString::number(random() % 10);
        return text;
    };
    InvoiceRows rows(6000);
    for (InvoiceRow& row : rows) {
        const QString cents = QString::number(random() % 10'000'000'000'000 >> random() % 44);
        const QString trace =
            random() % 2 ? "4999999" + digits(random() % 20) : "5000000" + digits(random() % 20);
        // Three amounts in four lie at half a cent or a trace from it: 12.34 followed by 4999999
        // is just below, followed by 5000000 it is at or just above. The rest get twenty random
        // digits.
        const QString je = cents + '.' + digits(2) + (random() % 4 ? trace : digits(20));
        row.je = Decimal(random() % 2 ? je : '-' + je);
    }

    database_init();
    Database database;
    replace_main(database, rows);
    StoredNumbers stored(database);
    for (const InvoiceRow& row : read_invoice_rows(database)) {
        const Decimal& given = rows.at(row.id - 1).je;
        // The expected cents come from the number read back, not from the one given, as storing
        // can carry an amount across the half.
        ASSERT_EQ(stored.cents(given), my_round(row.je)) << given.text();
    }
}

TEST(GoodsTable, ADocumentIsARunOfOneNumber)
{
    const InvoiceRows rows{{.djh = "1"}, {.djh = "1"}, {.djh = "01"}, {.djh = "1"}};
    using testing::SizeIs;
    // Only neighbours with the same text belong together: 01 is not 1, and the last 1 does not
    // rejoin the first two.
    EXPECT_THAT(document_runs(std::span(rows)), ElementsAre(SizeIs(2), SizeIs(1), SizeIs(1)));
}

} // namespace
} // namespace velmo
