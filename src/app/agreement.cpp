/*
 * Ties the agreement box to a dialog: unticking the box opens the dialog, whose answer comes back
 * as a signal and either ticks the box again or ends the program. Other code asks agree_detect()
 * before it starts work.
 */
#include "app/agreement.h"

#include "ui/dialogs.h"
#include "ui/documents.h"
#include "ui/form.h"
#include "ui/guard.h"
#include "ui_agreement_dialog.h"

#include <cstdlib>

namespace velmo {

Agreement_TestDialog::Agreement_TestDialog()
{
    Ui::Agreement_Ui_Dialog form;
    form.setupUi(this);
    form.textBrowser->setHtml(read_document("agreement.html"));
    connect(form.pushButton, &QPushButton::clicked, this, [this] { Q_EMIT mysignal(true); });
    connect(form.pushButton_2, &QPushButton::clicked, this, [this] { Q_EMIT mysignal(false); });
}

// Does not call the base class, so the dialog stays open until accept() is called.
void Agreement_TestDialog::reject()
{
    msgbox(this, "请选择是否同意使用协议，点击下方的同意或不同意。");
}

Agreement::Agreement(WindowContext& window)
    : m_window(window)
{
    connect(window.form().is_agree_checkBox, &QCheckBox::stateChanged, this, &Agreement::agree);
}

bool Agreement::agree_detect()
{
    if (m_window.form().is_agree_checkBox->isChecked())
        return true;
    msgbox(m_window.widget(), "请先勾选 “同意使用协议”。");
    return false;
}

// Runs at each change of the box. The setChecked(true) in receive_agreement() comes back here too,
// and the test stops it from opening a second dialog.
void Agreement::agree()
{
    if (!m_window.form().is_agree_checkBox->isChecked())
        guard(m_window.widget(), "", [this] { agreement_gui(); });
}

void Agreement::agreement_gui()
{
    m_dialog = std::make_unique<Agreement_TestDialog>();
    connect(m_dialog.get(), &Agreement_TestDialog::mysignal, this, &Agreement::receive_agreement);
    m_dialog->show();
}

void Agreement::receive_agreement(bool is_agree)
{
    if (is_agree) {
        m_window.form().is_agree_checkBox->setChecked(true);
        m_dialog->accept();
    } else {
        QCoreApplication::exit(EXIT_SUCCESS); // the window is not closed, so nothing is saved
    }
}

} // namespace velmo
