/*
 * Handles the two check boxes that need a word with the user, then saves the settings whatever the
 * answer was. The merge option also asks for a number of places, which is kept in the box's
 * caption, and the save reads it back from there.
 */
#include "app/option_boxes.h"

#include "app/settings_form.h"
#include "core/numbers.h"
#include "core/text.h"
#include "ui/dialogs.h"
#include "ui/form.h"

namespace velmo {

namespace {

constexpr auto hbsw_question = "功能说明：购方名称，税号，商品名称，规格型号，\n"
                               "计量单位，单价，税率都相同的，进行数量、折扣的合并。\n"
                               "要启用此功能，必须先勾选 “自动拆分累加”。\n"
                               "其中，单价四舍五入到这个参数，再进行单价对比。\n"
                               "0表示四舍五入到整数。\n"
                               "2表示四舍五入到小数点后2位。\n"
                               "请输入合并舍位参数：";

bool is_all_digits(const QString& text)
{
    // Works on whole code points, so a digit outside the basic plane is not judged by its
    // surrogate halves. An empty text passes; the caller has to rule it out first.
    return std::ranges::all_of(text.toUcs4(), [](uint code) { return QChar::isDigit(code); });
}

} // namespace

OptionBoxes::OptionBoxes(WindowContext& window)
    : m_window(window)
    , m_form(window.form())
{
    // `stateChanged` also fires for `setChecked` in code, which is what makes the slots run
    // nested.
    connect(m_form.is_keep_djsl_checkBox, &QCheckBox::stateChanged, this,
            &OptionBoxes::is_keep_djsl_change);
    connect(m_form.is_djhb_checkBox, &QCheckBox::stateChanged, this, &OptionBoxes::is_djhb_change);
}

void OptionBoxes::is_keep_djsl_change()
{
    // If the user declines, the box is checked again and the nested run takes this first branch:
    // it shows the message and saves, after which the outer run saves once more.
    if (m_form.is_keep_djsl_checkBox->isChecked())
        msgbox(m_window.widget(), "已恢复发票中单价和数量的显示。");
    else if (!confirm(nullptr, "【警告】",
                      "即将去掉勾选，则发票结果不显示数量和单价！\n是否确认操作?"))
        m_form.is_keep_djsl_checkBox->setChecked(true);
    m_window.get_config_from_interface();
}

void OptionBoxes::is_djhb_change()
{
    // Unchecking asks nothing and goes straight to the save. If the question for the places is
    // cancelled, the box stays checked with the places it had.
    if (m_form.is_djhb_checkBox->isChecked()) {
        if (!m_form.is_cflj_checkBox->isChecked()) {
            msgbox(m_window.widget(), "单据合并 功能，必须首先 勾选 “自动拆分累加”选项。");
            m_form.is_djhb_checkBox->setChecked(false);
        } else if (const std::optional<int> hbsw = ask_hbsw()) {
            // Must happen before the save below, which takes the places from the caption.
            show_hbsw(m_form, *hbsw);
        }
    }
    m_window.get_config_from_interface();
}

/// Asks until the answer is usable; nothing when it is empty or the user cancels.
std::optional<int> OptionBoxes::ask_hbsw()
{
    QWidget* parent = m_window.widget();
    // Read once, so every new round offers the stored places again, not the refused answer.
    const QString current = QString::number(m_window.settings().hbsw);
    while (true) {
        // A cancelled dialog becomes an empty text, so both leave by the same return.
        const QString answer =
            strip(ask_text(parent, "单据合并", hbsw_question, current).value_or(""));
        if (answer.isEmpty())
            return std::nullopt;
        // "-1" and "2.5" fail here because of the sign and the point, so the lowest answer is 0.
        // Digits for which `parse_integer` gives no value get the "too large" message.
        if (!is_all_digits(answer))
            msgbox(parent, "参数必须是整数。");
        else if (const auto hbsw = parse_integer(answer); hbsw && *hbsw <= max_hbsw)
            return int(*hbsw);
        else
            msgbox(parent, QString("参数不能大于%1。").arg(max_hbsw));
    }
}

} // namespace velmo
