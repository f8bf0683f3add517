/*
 * Wraps Qt's message boxes and its input and file dialogs in single calls that block until the
 * user has answered and return the answer as a value. msgbox and confirm_deletion go through
 * show_box with Qt's standard buttons, while confirm builds its own box for its own button texts.
 */
#include "ui/dialogs.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QPushButton>

namespace velmo {

void msgbox(QWidget* parent, const QString& info)
{
    show_box(parent, QMessageBox::Information, "提示：", info, QMessageBox::Yes);
}

bool confirm_deletion(QWidget* parent, const QString& question)
{
    const auto buttons = QMessageBox::Yes | QMessageBox::No;
    return show_box(parent, QMessageBox::Question, "提示：", question, buttons) == QMessageBox::Yes;
}

QMessageBox::StandardButton show_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                     const QString& text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, title, {}, buttons, parent);
    // The constructor gets no text, and the format is set first, so that markup in `text` appears
    // literally instead of being detected as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.exec();
    // Closing the box counts as pressing its escape button, so a box with only Ok returns Ok
    // either way.
    return box.standardButton(box.clickedButton());
}

bool confirm(QWidget* parent, const QString& title, const QString& question, QMessageBox::Icon icon)
{
    QMessageBox box(icon, title, {}, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    box.setText(question);
    const QPushButton* yes = box.addButton("是", QMessageBox::YesRole);
    box.setEscapeButton(box.addButton("否", QMessageBox::NoRole));
    box.exec();
    // Buttons with custom texts have no standard value, so the pressed one is recognised by its
    // pointer.
    return box.clickedButton() == yes;
}

std::optional<QString> ask_text(QWidget* parent, const QString& title, const QString& label,
                                const QString& text)
{
    bool is_accepted = false;
    const QString answer =
        QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &is_accepted);
    // The flag tells an empty text that was accepted from a cancelled dialog; both leave `answer`
    // empty.
    return is_accepted ? std::optional(answer) : std::nullopt;
}

std::optional<QString> ask_lines(QWidget* parent, const QString& title, const QString& label,
                                 const QString& text)
{
    bool is_accepted = false;
    const QString answer = QInputDialog::getMultiLineText(parent, title, label, text, &is_accepted);
    return is_accepted ? std::optional(answer) : std::nullopt;
}

QString ask_file_to_open(QWidget* parent, const QString& title, const QString& start,
                         const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, title, start, filter);
}

QString ask_file_to_save(QWidget* parent, const QString& title, const QString& start,
                         const QString& filter)
{
    // Qt's dialog itself asks before an existing file is chosen.
    return QFileDialog::getSaveFileName(parent, title, start, filter);
}

void set_clipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

} // namespace velmo
