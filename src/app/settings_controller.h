#pragma once

#include "app/stored_settings.h"
#include "ui/window_context.h"

#include <QObject>

#include <functional>

class QComboBox;

namespace velmo {

/// Keeps the settings widgets, the Settings record and the stored rows in step.
class SettingsController : public QObject
{
public:
    explicit SettingsController(WindowContext& window);

    /// Loads the stored settings, and from then on saves whenever a connected widget changes.
    void start();

    const Settings& settings() const { return m_settings; }

    /// Shows the main, product and customer lists again and stores what the widgets show.
    void get_config_from_interface();

    /// How a save shows the lists again; there are none to show before this.
    void show_lists_with(std::function<void()> show_lists);

    /// The save at start-up and at the close, which nobody asked for: it does not replace a row
    /// that could not be loaded with the form's defaults.
    void save_unasked();

    void set_default_buyer(const QString& name);
    void set_default_seller(const QString& name);

private:
    void get_config_from_database();
    void load_account(bool is_expected);
    void connect_widgets();
    void refuse_commas(QComboBox& box);

    Account shown_account() const;
    StoredSettings follow_widgets();
    void publish(const StoredSettings& stored);
    void store(const StoredSettings& stored);
    StoredAccount account_to_store(Database& database) const;

    WindowContext& m_window;
    Ui_MainWindow& m_form;
    Settings m_settings;
    Seller m_seller;
    std::function<void()> m_show_lists;

    // What failed to load stays in the database until the user replaces it.
    bool m_keeps_stored_config = true;
    bool m_keeps_stored_username = true;
    bool m_keeps_stored_password = true;
};

} // namespace velmo
