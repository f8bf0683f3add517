#include "app/settings_controller.h"

#include "app/settings_form.h"
#include "core/cipher.h"
#include "core/error.h"
#include "core/text.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/guard.h"

#include <QScopeGuard>

#include <utility>

namespace velmo {

namespace {

constexpr auto save_prefix = "get_config_from_interface error:";

} // namespace

SettingsController::SettingsController(WindowContext& window)
    : m_window(window)
    , m_form(window.form())
{
}

void SettingsController::start()
{
    get_config_from_database();
    connect_widgets();
    save_unasked();
}

void SettingsController::get_config_from_interface()
{
    guard(m_window.widget(), save_prefix, [this] {
        const StoredSettings stored = follow_widgets();
        // Rows may have come from outside the window, or the file may have been put back from a
        // backup: the lists are read-only copies, so they are read again at every save, and
        // nothing is kept open that could still point at a file no longer there.
        if (m_show_lists)
            m_show_lists();
        store(stored);
        wait_for_journal();
    });
}

void SettingsController::show_lists_with(std::function<void()> show_lists)
{
    m_show_lists = std::move(show_lists);
}

void SettingsController::save_unasked()
{
    if (m_keeps_stored_config)
        guard(m_window.widget(), save_prefix, [this] { follow_widgets(); });
    else
        get_config_from_interface();
}

void SettingsController::set_default_buyer(const QString& name)
{
    Database().execute("UPDATE config SET current_gfmc=?", {name});
    m_form.gfmc_label->setText(name);
    m_settings.current_gfmc = name;
}

void SettingsController::set_default_seller(const QString& name)
{
    Database().execute("UPDATE config SET current_xfmc=?", {name});
    m_form.xfmc_label->setText(name);
    m_settings.current_xfmc = name; // the seller's details follow with the next save
}

void SettingsController::get_config_from_database()
{
    guard(m_window.widget(), "get_config_from_database error:", [this] {
        Database database;
        const std::optional<StoredSettings> stored = read_config(database);
        show_settings(m_form, stored.value_or(StoredSettings()));
        m_keeps_stored_config = false;
        // The account has a table of its own: a config that is empty or holds several rows says
        // nothing against it, so it is shown, and the save keeps it.
        load_account(stored.has_value());
    });
}

/// The settings widgets keep what they were given when the account fails.
void SettingsController::load_account(bool is_expected)
{
    Database database;
    const std::optional<StoredAccount> stored = read_account(database);
    if (!stored && is_expected)
        throw Error("smart_spbm_config 中没有智能编码账号。");
    const StoredAccount account = stored.value_or(StoredAccount());
    m_form.lineEdit->setText(account.username);
    m_keeps_stored_username = false;
    if (is_null(account.password)) {
        m_keeps_stored_password = false; // a NULL holds no password to keep
        throw Error("smart_spbm_config 中的智能编码密码是 NULL。");
    }
    m_form.lineEdit_3->setText(
        EncryptData(m_window.ini().cipher_key).unseal(to_text(account.password)));
    m_keeps_stored_password = false;
}

/// The other settings widgets go along with the next save.
void SettingsController::connect_widgets()
{
    const auto save = &SettingsController::get_config_from_interface;
    for (QComboBox* box : {m_form.kprj_comboBox, m_form.kplx_comboBox, m_form.djlx_comboBox,
                           m_form.fpbb_comboBox, m_form.chaifen_leijia_mode_comboBox})
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, save);
    for (QDoubleSpinBox* box : {m_form.fp_low_per_doubleSpinBox, m_form.fp_up_per_doubleSpinBox})
        connect(box, qOverload<double>(&QDoubleSpinBox::valueChanged), this, save);
    for (QCheckBox* box : {m_form.is_match_gfxx_checkBox, m_form.is_match_spbm_checkBox,
                           m_form.is_cflj_checkBox, m_form.is_no_oil_checkBox})
        connect(box, &QCheckBox::stateChanged, this, save);
    connect(m_form.spbm_bbh_lineEdit, &QLineEdit::textChanged, this, save);
    for (QComboBox* box : {m_form.kpr_comboBox, m_form.skr_comboBox, m_form.fhr_comboBox})
        refuse_commas(*box);

    connect(m_form.lineEdit, &QLineEdit::textChanged, this,
            [this] { m_keeps_stored_username = false; });
    connect(m_form.lineEdit_3, &QLineEdit::textChanged, this,
            [this] { m_keeps_stored_password = false; });
}

/// The stored list joins the names by ",", so a name holding one would come back as two. The box
/// keeps its text from before the change: a typed comma is dropped, a pasted name refused whole.
void SettingsController::refuse_commas(QComboBox& box)
{
    connect(&box, &QComboBox::editTextChanged, this,
            [this, &box, accepted = box.currentText()](const QString& text) mutable {
                if (!text.contains(',')) {
                    accepted = text;
                    return;
                }
                box.setEditText(accepted);
                msgbox(m_window.widget(), "姓名中不能含有英文逗号“,”。");
            });
}

Account SettingsController::shown_account() const
{
    return {.username = strip(m_form.lineEdit->text()),
            .password = strip(m_form.lineEdit_3->text())};
}

/// The record follows the widgets before anything is stored. A merge caption without whole places
/// leaves the record its own places and fails the save, so that nothing is stored in their stead.
StoredSettings SettingsController::follow_widgets()
{
    const std::optional<int> hbsw = shown_hbsw(m_form);
    const StoredSettings stored = shown_settings(m_form, hbsw.value_or(m_settings.hbsw));
    publish(stored);
    if (!hbsw)
        throw Error(QString("“%1”中的舍位不是整数。").arg(m_form.is_djhb_checkBox->text()));
    return stored;
}

/// Commands go on after a failed save, so the record follows the widgets even when the database
/// cannot be read. The seller then keeps the details last known.
void SettingsController::publish(const StoredSettings& stored)
{
    const auto derive = qScopeGuard([&] {
        m_settings = derive_settings(stored, m_seller, shown_account(), m_window.ini().my_soft_qq);
    });
    if (m_seller.xfmc != stored.current_xfmc)
        m_seller = {.xfmc = stored.current_xfmc};
    Database database;
    m_seller = find_seller(database, stored.current_xfmc);
}

void SettingsController::store(const StoredSettings& stored)
{
    Database database;
    Transaction transaction(database);
    write_config(database, stored, m_settings);
    write_account(database, account_to_store(database));
    transaction.commit();
    m_keeps_stored_config = false;
}

StoredAccount SettingsController::account_to_store(Database& database) const
{
    const Account shown = shown_account();
    StoredAccount account = read_account(database).value_or(StoredAccount());
    if (!m_keeps_stored_username)
        account.username = shown.username;
    if (!m_keeps_stored_password)
        account.password = EncryptData(m_window.ini().cipher_key).seal(shown.password);
    return account;
}

} // namespace velmo
