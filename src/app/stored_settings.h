#pragma once

#include "core/database.h"
#include "core/settings.h"

#include <QStringList>

#include <optional>

namespace velmo {

inline constexpr int max_hbsw = 18;

/// The names to choose from for drawer, payee or reviewer, and the chosen one.
struct NameList
{
    QStringList names{QString()};
    int index = 0;

    /// The stripped `items` without blanks and repeats, and `chosen` appended if it is missing.
    static NameList from(const QStringList& items, const QString& chosen);
};

/// The settings as the widgets show them and table `config` holds them.
struct StoredSettings
{
    QString kprj = "航信";
    QString kplx = "专普";
    QString spbm_bbh = "39.0";
    QString djlx = "含税";
    QString djsf = "数量金额";
    NameList kpr;
    NameList skr;
    NameList fhr;
    double fp_bb = 10;
    double fp_low_per = 95;
    double fp_up_per = 100;
    QString cflj_mode = "数量取整";
    double cflj_max_row = 2000;
    bool keep_djsl = true;
    bool is_match_gfxx = false;
    bool is_match_spbm = false;
    QString current_gfmc = "A";
    QString current_xfmc = "B";
    bool is_cflj = true;
    bool is_djhb = false;
    int hbsw = 8;
    bool is_no_oil = true;
};

/// The smart-coding account as the widgets show it.
struct Account
{
    QString username;
    QString password;
};

/// The row of `smart_spbm_config`, with the password enciphered. A NULL password is not the empty
/// text: the load refuses it.
struct StoredAccount
{
    QString username;
    Value password = QString();
};

struct Seller
{
    QString xfmc;
    QString xfsh;
    QString xfdzdh;
    QString xfyhzh;
};

/// The record that the jobs work with.
Settings derive_settings(const StoredSettings& stored, const Seller& seller, const Account& account,
                         const QString& soft_qq);

/// The customer of that name; just the name when the library lacks it.
Seller find_seller(Database& database, const QString& name);

/// Nothing unless `config` has exactly one row; the default for each unusable value.
std::optional<StoredSettings> read_config(Database& database);
void write_config(Database& database, const StoredSettings& stored, const Settings& derived);

/// Nothing when `smart_spbm_config` has no row.
std::optional<StoredAccount> read_account(Database& database);
void write_account(Database& database, const StoredAccount& account);

} // namespace velmo
