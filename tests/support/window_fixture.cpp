/*
 * Runs the program's main window in a test and answers the dialogs that it opens. DialogRobot
 * watches the whole application for dialogs being shown, notes their titles and messages, and
 * answers them from queues that the test fills beforehand. WindowTest prepares the settings, the
 * database and an empty translation file, then opens and closes the window together with its
 * connection. Its other methods work the widgets by name and throw Error where a user could not do
 * the same or a wait takes too long.
 */
#include "support/window_fixture.h"

#include "core/files.h"
#include "core/paths.h"
#include "core/schema.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QTest>
#include <QTimer>

#include <utility>

namespace velmo {

namespace {

constexpr int patience_ms = 60'000;

template <typename Answer>
std::optional<Answer> take_first(std::deque<Answer>& queue)
{
    if (queue.empty())
        return std::nullopt;
    const Answer first = queue.front();
    queue.pop_front();
    return first;
}

// A box may have buttons with texts of its own, which are no standard buttons. Then the role
// decides: for Yes, the first button with the YesRole is taken. The unseen model box only tells
// which role the wanted button has.
QAbstractButton* find_button(const QMessageBox& box, QMessageBox::StandardButton wanted)
{
    if (QAbstractButton* button = box.button(wanted))
        return button;
    QMessageBox model;
    const QMessageBox::ButtonRole role = model.buttonRole(model.addButton(wanted));
    for (QAbstractButton* button : box.buttons()) {
        if (box.buttonRole(button) == role)
            return button;
    }
    return nullptr;
}

void press(QMessageBox& box, std::optional<QMessageBox::StandardButton> wanted)
{
    if (QAbstractButton* button = wanted ? find_button(box, *wanted) : nullptr) {
        button->click();
        return;
    }
    EXPECT_FALSE(wanted) << "no such button in: " << box.text();
    // A message box refuses to close where it has no escape button, and reject() ends it even
    // then, so the test cannot hang in it.
    if (!box.close())
        box.reject();
}

} // namespace

DialogRobot::DialogRobot()
{
    qApp->installEventFilter(this);
}

DialogRobot::~DialogRobot()
{
    // An answer left in a queue means that the program did not ask what the test expected.
    EXPECT_TRUE(m_buttons.empty() && m_inputs.empty() && m_files.empty())
        << "an expected dialog never opened";
}

QStringList DialogRobot::take_messages()
{
    return std::exchange(m_messages, {});
}

QStringList DialogRobot::take_titles()
{
    return std::exchange(m_titles, {});
}

bool DialogRobot::eventFilter(QObject* watched, QEvent* event)
{
    // A spontaneous event comes from the window system, as when a minimized window returns, and
    // would have the same dialog answered twice.
    if (event->type() != QEvent::Show || event->spontaneous())
        return false;
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (box)
        m_messages << box->text();
    if (box || qobject_cast<QInputDialog*>(watched) || qobject_cast<QFileDialog*>(watched)) {
        auto* dialog = static_cast<QDialog*>(watched);
        m_titles << dialog->windowTitle();
        // The dialog is only being shown now, so the answer waits until its event loop runs. With
        // the dialog as context, the call is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, dialog, [this, dialog] { answer(dialog); });
    }
    return false;
}

void DialogRobot::answer(QDialog* dialog)
{
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        // A box with a single button asks nothing, so it is closed without using up an answer. A
        // question that finds the queue empty is closed too.
        press(*box, box->buttons().size() > 1 ? take_first(m_buttons) : std::nullopt);
        return;
    }
    auto* input = qobject_cast<QInputDialog*>(dialog);
    const std::optional<QString> text = take_first(input ? m_inputs : m_files);
    if (text && input)
        input->setTextValue(*text);
    else if (text)
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QFileInfo(*text).absoluteFilePath());
    // Without a queued text the dialog ends as if cancelled.
    dialog->done(text ? QDialog::Accepted : QDialog::Rejected);
}

WindowTest::WindowTest()
    : ini(load_ini_settings())
{
    database_init();
    ensure_folder(QFileInfo(paths::translation).path());
    write_bytes(paths::translation, {});
}

WindowTest::~WindowTest() = default;

void WindowTest::start()
{
    // A window left from an earlier start() must go before its connection is replaced.
    m_window.reset();
    m_connection.emplace();
    m_window = std::make_unique<DirurQt>(ini, smtp);
    m_window->show();
}

void WindowTest::quit()
{
    // Destroying a window sends it no close event, so what the program does on closing needs this
    // call.
    m_window->close();
    m_window.reset();
    m_connection.reset();
}

void WindowTest::restart()
{
    quit();
    start();
}

void WindowTest::click(const QString& name, const QWidget* parent)
{
    auto& button = widget<QAbstractButton>(name, parent);
    QTabWidget& tabs = *form().tabWidget;
    for (int index = 0; index < tabs.count(); ++index) {
        // A button on a hidden tab is not visible and would fail the check below, so its tab comes
        // to the front first, as a user would do it.
        if (tabs.widget(index)->isAncestorOf(&button))
            tabs.setCurrentIndex(index);
    }
    if (!button.isVisible() || !button.isEnabled())
        throw Error("cannot be clicked: " + name);
    button.click();
}

void WindowTest::choose(const QString& name, const QString& text)
{
    auto& box = widget<QComboBox>(name);
    const int index = box.findText(text);
    if (index < 0)
        throw Error("no such item: " + text);
    box.setCurrentIndex(index);
}

void WindowTest::wait_until(const std::function<bool()>& condition)
{
    if (!QTest::qWaitFor(condition, patience_ms))
        throw Error("waited in vain");
}

std::promise<void> WindowTest::occupy_worker()
{
    std::promise<void> release;
    // The job blocks until the caller sets the returned promise or lets it go, since a destroyed
    // promise also wakes those who wait. The caller must therefore keep it for as long as the
    // worker is to stay busy. The future is shared because that makes the lambda copyable.
    m_window->start_job(
        [released = release.get_future().share()](const Reporter&) {
            released.wait();
            return WorkerReport();
        },
        [](const WorkerReport&) {});
    return release;
}

void WindowTest::wait_for_jobs()
{
    wait_until([this] {
        QCoreApplication::processEvents(); // a queued signal may start the next job
        return !m_window->is_busy();
    });
}

} // namespace velmo
