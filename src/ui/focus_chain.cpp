#include "ui/focus_chain.h"

#include "ui/form.h"

#include <array>

namespace velmo {

void set_focus_chain(Ui_MainWindow& form)
{
    // The tab widget hands its focus to its tab bar, a child. Qt 5.15 takes such a widget and
    // all its descendants for one, so a link from it lands behind the last widget of the last
    // page: between the about text and that browser's viewport, which hands its focus back to
    // the browser. Linking the browser at the end then moves the whole chain with it and closes
    // the chain into a ring of its own. The tab bar hands its focus to nobody.
    const std::array<QWidget*, 84> chain{
        form.tabWidget->focusProxy(),
        form.kprj_comboBox,
        form.kplx_comboBox,
        form.djlx_comboBox,
        form.fpbb_comboBox,
        form.kpr_comboBox,
        form.skr_comboBox,
        form.fhr_comboBox,
        form.is_match_gfxx_checkBox,
        form.is_match_spbm_checkBox,
        form.read_simple_data_pushButton,
        form.read_data_pushButton,
        form.read_zdy_data_pushButton,
        form.generate_xml_pushButton,
        form.is_cflj_checkBox,
        form.chaifen_leijia_mode_comboBox,
        form.fp_low_per_doubleSpinBox,
        form.fp_up_per_doubleSpinBox,
        form.is_keep_djsl_checkBox,
        form.is_djhb_checkBox,
        form.is_no_oil_checkBox,
        form.is_agree_checkBox,
        form.batch_pushButton,
        form.main_tableView,
        form.pushButton_8,
        form.pushButton_9,
        form.pushButton_11,
        form.pushButton_10,
        form.pushButton_5,
        form.pushButton_6,
        form.pushButton_12,
        form.pushButton_13,
        form.pushButton_14,
        form.pushButton_15,
        form.khbm_tableView,
        form.pushButton_21,
        form.pushButton_22,
        form.pushButton_24,
        form.pushButton_19,
        form.pushButton_25,
        form.pushButton_20,
        form.pushButton_23,
        form.pushButton_26,
        form.pushButton_28,
        form.pushButton_29,
        form.pushButton_16,
        form.pushButton_17,
        form.spbm_tableView,
        form.pushButton_27,
        form.lineEdit,
        form.lineEdit_3,
        form.pushButton_30,
        form.keyword_lineEdit,
        form.pushButton,
        form.pushButton_2,
        form.pushButton_3,
        form.spbmall_tableView,
        form.pushButton_37,
        form.dateEdit,
        form.dateEdit_2,
        form.lineEdit_8,
        form.pushButton_4,
        form.pushButton_31,
        form.pushButton_36,
        form.pushButton_7,
        form.pushButton_18,
        form.invoice_tableView,
        form.pushButton_34,
        form.pushButton_32,
        form.pushButton_33,
        form.pushButton_35,
        form.lineEdit_13,
        form.lineEdit_11,
        form.lineEdit_7,
        form.plainTextEdit,
        form.lineEdit_9,
        form.lineEdit_4,
        form.lineEdit_5,
        form.lineEdit_6,
        form.pushButton_38,
        form.help_textBrowser,
        form.copy_qq_pushButton,
        form.qq_pushButton,
        form.textBrowser,
    };
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

} // namespace velmo
