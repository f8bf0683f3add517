#include "core/schema.h"

#include "core/database.h"
#include "core/error.h"
#include "core/file_moves.h"
#include "core/invoice_row.h"

#include <QFileInfo>

#include <algorithm>

namespace velmo {

namespace {

// The declared types matter: they decide whether SQLite keeps a text or turns it into a number.

constexpr auto config_columns = R"(
    soft_name VARCHAR(100),
    soft_qq VARCHAR(20),
    kprj VARCHAR(2),
    kplx VARCHAR(2),
    sgbz VARCHAR(1),
    spbm_bbh VARCHAR(5),
    djlx VARCHAR(10),
    djsf VARCHAR(10),
    kpr_index INTEGER,
    kpr VARCHAR(100),
    skr_index INTEGER,
    skr VARCHAR(100),
    fhr_index INTEGER,
    fhr VARCHAR(100),
    fp_bb DECIMAL(6,1),
    fp_low_per DECIMAL(2,2),
    fp_up_per DECIMAL(2,2),
    cflj_mode VARCHAR(4),
    cflj_max_row INTEGER,
    keep_djsl INTEGER,
    is_match_gfxx INTEGER,
    is_match_spbm INTEGER,
    current_gfmc VARCHAR(100),
    current_xfmc VARCHAR(100),
    is_cflj INTEGER DEFAULT(1),
    is_djhb INTEGER DEFAULT(0),
    hbsw INTEGER DEFAULT(8),
    is_no_oil INTEGER DEFAULT(1))";

constexpr auto account_columns = R"(
    username VARCHAR(100),
    password VARCHAR(100))";

constexpr auto email_config_columns = R"(
    sender VARCHAR(100),
    smtp_server VARCHAR(100),
    smtp_port VARCHAR(100),
    client_password VARCHAR(100),
    subject VARCHAR(100),
    message_body VARCHAR(1000))";

constexpr auto khbm_columns = R"(
    gfmc VARCHAR(100) UNIQUE NOT NULL,
    gfsh VARCHAR(20) DEFAULT(''),
    gfdzdh VARCHAR(100) DEFAULT(''),
    gfyhzh VARCHAR(100) DEFAULT(''),
    verify BOOL DEFAULT(0))";

constexpr auto spbm_columns = R"(
    spmc VARCHAR(100) UNIQUE NOT NULL,
    slv DECIMAL(3,3) DEFAULT(''),
    ggxh VARCHAR(100) DEFAULT(''),
    jldw VARCHAR(100) DEFAULT(''),
    dj DECIMAL(10,2) DEFAULT(''),
    spbm VARCHAR(19) DEFAULT(''),
    spbmjc TEXT DEFAULT(''),
    syyhzcbz INT DEFAULT(''),
    lslbz INT DEFAULT(''),
    yhzcsm VARCHAR(50) DEFAULT(''))";

constexpr auto spbmall_columns = R"(
    spbm VARCHAR(19) NOT NULL,
    spmc VARCHAR(100),
    spbmjc VARCHAR(100),
    zzssl VARCHAR(3),
    gjz VARCHAR(200),
    hzx VARCHAR(1),
    pid VARCHAR(19))";

constexpr auto invoice_columns = R"(
    fpqqlsh VARCHAR(20) DEFAULT(''),
    hash VARCHAR(100) DEFAULT(''),
    invoice_code VARCHAR(12) DEFAULT(''),
    invoice_number VARCHAR(8) DEFAULT(''),
    open_date VARCHAR(8) DEFAULT(''),
    buyer_name VARCHAR(100) DEFAULT(''),
    buyer_tax_number VARCHAR(20) DEFAULT(''),
    seller_name VARCHAR(100) DEFAULT(''),
    seller_tax_number VARCHAR(20) DEFAULT(''),
    hjje DECIMAL(14,2),
    hjse DECIMAL(14,2),
    jshj DECIMAL(14,2),
    email VARCHAR(100) DEFAULT(''),
    email_send_result INT DEFAULT(0),
    email_send_tip VARCHAR(100),
    phone VARCHAR(11) DEFAULT(''),
    phone_send_result INT DEFAULT(0),
    phone_send_tip VARCHAR(100))";

// Every delivery step finds its request by serial, and every output run checks its serials.
constexpr auto invoice_index = "CREATE INDEX IF NOT EXISTS invoice_fpqqlsh ON invoice(fpqqlsh)";

QString goods_columns()
{
    QStringList columns;
    for (const FieldInfo& field : data_fields)
        columns << QString("%1 %2").arg(field.name, field.declaration);
    return columns.join(", ");
}

QString custom_model_columns()
{
    QStringList columns{"name VARCHAR(200) UNIQUE NOT NULL", "sheet INTEGER NOT NULL",
                        "row INTEGER NOT NULL"};
    for (const FieldInfo& field : data_fields)
        columns << QString(field.name) + " VARCHAR(200)";
    return columns.join(", ");
}

QString custom_excel_columns()
{
    QStringList columns;
    for (int column = 0; column < preview_column_count; ++column)
        columns << preview_column_name(column) + " VARCHAR(200)";
    return columns.join(", ");
}

void create_tables(const QString& path)
{
    Database database(path, Database::IfMissing::Create);
    const auto create = [&](const char* table, const QString& columns) {
        database.execute(
            QString("CREATE TABLE %1(id INTEGER PRIMARY KEY AUTOINCREMENT UNIQUE NOT NULL, %2)")
                .arg(table, columns));
    };

    Transaction transaction(database);
    create("config", config_columns);
    create("smart_spbm_config", account_columns);
    create("invoice_config", account_columns);
    create("email_config", email_config_columns);
    create("khbm", khbm_columns);
    create("spbm", spbm_columns);
    create("spbmall", spbmall_columns);
    create("main", goods_columns());
    create("shadow", goods_columns());
    create("invoice", invoice_columns);
    database.execute(invoice_index);
    create("custom_model", custom_model_columns());
    create("custom_config", "zdy_dir VARCHAR(500) DEFAULT('')");
    create("custom_excel", custom_excel_columns());
    for (const QString& name : rule_labels())
        database.execute("INSERT INTO custom_model(name, sheet, row) VALUES(?, 0, 0)", {name});
    transaction.commit();
}

} // namespace

QString preview_column_name(int column)
{
    const QString letter = QChar('A' + column % 26);
    return column < 26 ? letter : QChar('A' + column / 26 - 1) + ('_' + letter);
}

QStringList rule_labels()
{
    return {"标题列", "固定值", "正则"};
}

void database_init()
{
    const QString target = paths::database;
    const QString draft = target + ".new";

    // A journal left behind by an earlier file would be played back into the new one.
    for (const QString& leftover : {draft, draft + "-journal", target + "-journal"})
        remove_file(leftover);

    create_tables(draft);
    move_file(draft, target);
}

bool holds_saved_password()
{
    if (!QFileInfo::exists(paths::database))
        return false;
    struct SealedColumn
    {
        const char* table;
        const char* column;
    };
    constexpr SealedColumn sealed[] = {{"smart_spbm_config", "password"},
                                       {"invoice_config", "password"},
                                       {"email_config", "client_password"}};
    Database database;
    return std::ranges::any_of(sealed, [&](const SealedColumn& where) {
        // No password is stored as the empty text; an older database may lack the table.
        return database.count("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ?",
                              {QString(where.table), QString(where.column)})
               && database.count(QString("SELECT COUNT(*) FROM %1 WHERE %2 <> ''")
                                     .arg(where.table, where.column));
    });
}

void add_missing_indexes()
try {
    // Where another program holds the database, the start's next step waits for it and says so;
    // the index waits for a later start. Setting the connection up would wait too.
    Database database(paths::database, Database::IfMissing::Fail, std::chrono::milliseconds(0));
    if (database.count(
            "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'invoice'"))
        database.execute(invoice_index); // does nothing where the index is there
} catch (const Error&) {
    // An index holds no data: a database that cannot take one now works without it, and whatever
    // keeps it from that is reported by the first step that needs the database.
}

} // namespace velmo
