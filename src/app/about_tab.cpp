/*
 * Fills the about page once at construction and serves three buttons, which copy the support
 * number or open a chat with it; the number is read from the window's settings at each click.
 */
#include "app/about_tab.h"

#include "ui/dialogs.h"
#include "ui/documents.h"
#include "ui/form.h"

#include <QDesktopServices>
#include <QUrl>

namespace velmo {

AboutTab::AboutTab(WindowContext& window)
    : m_window(window)
{
    about_tab_init();
    const Ui_MainWindow& form = window.form();
    connect(form.copy_qq_pushButton, &QPushButton::clicked, this, &AboutTab::copy_qq);
    connect(form.qq_pushButton, &QPushButton::clicked, this, &AboutTab::online_talk);
    connect(form.kefu_pushButton, &QPushButton::clicked, this, &AboutTab::online_talk);
}

void AboutTab::about_tab_init()
{
    const Ui_MainWindow& form = m_window.form();
    form.soft_name_label->setText(my_soft_name);
    form.soft_version_number_label->setText(my_soft_version);
    form.soft_qq_label->setText(m_window.ini().my_soft_qq);
    form.textBrowser->setHtml(read_document("about.html"));
}

void AboutTab::copy_qq()
{
    set_clipboard(m_window.ini().my_soft_qq);
    msgbox(m_window.widget(), "复制QQ号成功。");
}

void AboutTab::online_talk()
{
    // The number is encoded first and fromEncoded() takes the result as it is, so a character such
    // as "&" cannot start another parameter.
    const QByteArray number = QUrl::toPercentEncoding(m_window.ini().my_soft_qq);
    QDesktopServices::openUrl(QUrl::fromEncoded("tencent://message/?uin=" + number));
}

} // namespace velmo
