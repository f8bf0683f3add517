#pragma once

// For tests that use the real main window. Link window_fixture.

#include "app/dirur_qt.h"
#include "app/startup.h"
#include "support/testing.h"
#include "ui/form.h"

#include <QMessageBox>

#include <deque>
#include <future>
#include <memory>
#include <optional>

namespace velmo {

/// Plays the user in every message box, input dialog and file dialog that opens while it exists.
/// A dialog for which no answer is queued is dismissed, as by Escape.
class DialogRobot : public QObject
{
public:
    DialogRobot();
    ~DialogRobot() override;

    /// Queues the answer to the next box with a choice; boxes with one button use up no answer.
    /// QMessageBox::Yes also finds a button with a caption of its own in the Yes role, and so on.
    void answer_box(QMessageBox::StandardButton button) { m_buttons.push_back(button); }
    /// Queue the answer to the next input dialog or file dialog.
    void answer_input(const QString& text) { m_inputs.push_back(text); }
    void answer_file(const QString& path) { m_files.push_back(path); }

    /// The texts of the message boxes since the last call.
    QStringList take_messages();
    /// The window titles of all dialogs since the last call.
    QStringList take_titles();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void answer(QDialog* dialog);

    std::deque<QMessageBox::StandardButton> m_buttons;
    std::deque<QString> m_inputs;
    std::deque<QString> m_files;
    QStringList m_messages;
    QStringList m_titles;
};

/// A program folder with a new database. Fill it as needed, then start() the window.
class WindowTest : public testing::Test, public DialogRobot
{
public:
    WindowTest();
    ~WindowTest() override;

    /// Starts and shows the window, with `ini`; throws StartAborted as the program does.
    void start();
    /// Closes the window as the user does, and ends the program.
    void quit();
    void restart();

    DirurQt& window() { return *m_window; }
    Ui_MainWindow& form() { return m_window->form(); }

    /// A widget by its object name, in the main window or in `parent`. Throws when there is none.
    template <typename Widget = QWidget>
    Widget& widget(const QString& name, const QWidget* parent = nullptr)
    {
        auto* found = (parent ? parent : m_window.get())->findChild<Widget*>(name);
        if (!found)
            throw Error("no such widget: " + name);
        return *found;
    }

    /// The visible window of this class, such as a dialog without modality; null if there is none.
    template <typename Window>
    static Window* open_window()
    {
        for (QWidget* candidate : QApplication::topLevelWidgets()) {
            if (auto* found = dynamic_cast<Window*>(candidate); found && found->isVisible())
                return found;
        }
        return nullptr;
    }

    /// Clicks a button or check box, after turning to its tab. It must be visible and enabled.
    void click(const QString& name, const QWidget* parent = nullptr);

    /// Picks the item of a combo box that has this text.
    void choose(const QString& name, const QString& text);

    /// Runs the event loop until `condition` holds; throws after a minute.
    static void wait_until(const std::function<bool()>& condition);
    /// Waits until the main worker's job, and any that follows from it, has been reported.
    void wait_for_jobs();
    /// Keeps the main worker busy until the promise is fulfilled or destroyed.
    std::promise<void> occupy_worker();

    /// What start() gives to the window: the folder's velmo.ini, unless the test changes it.
    IniSettings ini;
    /// Likewise; a test replaces it to reach a mail server on a free port.
    SmtpCall smtp = smtp_call;

private:
    std::optional<ViewConnection> m_connection;
    std::unique_ptr<DirurQt> m_window;
};

} // namespace velmo
