#include "support/window_fixture.h"

#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>

namespace velmo {
namespace {

// The window's focus chain after its tab bar, page by page.
const std::vector<QStringList> chain_by_page{
    {"kprj_comboBox",
     "kplx_comboBox",
     "djlx_comboBox",
     "fpbb_comboBox",
     "kpr_comboBox",
     "skr_comboBox",
     "fhr_comboBox",
     "is_match_gfxx_checkBox",
     "is_match_spbm_checkBox",
     "read_simple_data_pushButton",
     "read_data_pushButton",
     "read_zdy_data_pushButton",
     "generate_xml_pushButton",
     "is_cflj_checkBox",
     "chaifen_leijia_mode_comboBox",
     "fp_low_per_doubleSpinBox",
     "fp_up_per_doubleSpinBox",
     "is_keep_djsl_checkBox",
     "is_djhb_checkBox",
     "is_no_oil_checkBox",
     "is_agree_checkBox",
     "batch_pushButton",
     "main_tableView"},
    {"pushButton_8", "pushButton_9", "pushButton_11", "pushButton_10", "pushButton_5",
     "pushButton_6", "pushButton_12", "pushButton_13", "pushButton_14", "pushButton_15",
     "khbm_tableView"},
    {"pushButton_21", "pushButton_22", "pushButton_24", "pushButton_19", "pushButton_25",
     "pushButton_20", "pushButton_23", "pushButton_26", "pushButton_28", "pushButton_29",
     "pushButton_16", "pushButton_17", "spbm_tableView", "pushButton_27", "lineEdit", "lineEdit_3",
     "pushButton_30"},
    {"keyword_lineEdit", "pushButton", "pushButton_2", "pushButton_3", "spbmall_tableView"},
    {"pushButton_37", "dateEdit", "dateEdit_2", "lineEdit_8", "pushButton_4", "pushButton_31",
     "pushButton_36", "pushButton_7", "pushButton_18", "invoice_tableView", "pushButton_34",
     "pushButton_32", "pushButton_33", "pushButton_35"},
    {"lineEdit_13", "lineEdit_11", "lineEdit_7", "plainTextEdit", "lineEdit_9", "lineEdit_4",
     "lineEdit_5", "lineEdit_6", "pushButton_38"},
    {"help_textBrowser"},
    {"copy_qq_pushButton", "qq_pushButton", "textBrowser"},
};

// The page's focusable widgets that are not in the chain, in the order they are made; Tab
// reaches them after it. generate_excel_pushButton is hidden.
const std::vector<QStringList> others_by_page{
    {"cflj_max_row_doubleSpinBox", "spbm_bbh_lineEdit", "djsf_comboBox", "kefu_pushButton"},
    {},
    {},
    {},
    {"pushButton_40", "spinBox", "invoice_textBrowser"},
    {"pushButton_39"},
    {},
    {},
};

class FocusTest : public WindowTest
{
protected:
    void SetUp() override
    {
        start();
        QApplication::setActiveWindow(&window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        // The mail body takes Tab as a character, and Control+Tab turns the page.
        form().plainTextEdit->setTabChangesFocus(true);
    }

    QWidget& tab_bar() { return *form().tabWidget->focusProxy(); }

    /// The name of the widget that has the focus after one press of `key` on it.
    static QString press(Qt::Key key)
    {
        QTest::keyClick(QApplication::focusWidget(), key);
        QWidget* focused = QApplication::focusWidget();
        return focused ? focused->objectName() : QString("(none)");
    }
};

TEST_F(FocusTest, TabGoesRoundEachPageFromTheTabBar)
{
    ASSERT_TRUE(qobject_cast<QTabBar*>(&tab_bar()));
    for (int page = 0; page < 8; ++page) {
        SCOPED_TRACE(page);
        form().tabWidget->setCurrentIndex(page);
        tab_bar().setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(tab_bar().hasFocus());

        QStringList visited; // a date edit takes Tab for its next section, until the last
        do {
            const QString name = press(Qt::Key_Tab);
            if (visited.isEmpty() || visited.back() != name)
                visited << name;
        } while (!tab_bar().hasFocus() && visited.size() < 100);
        ASSERT_TRUE(tab_bar().hasFocus()) << visited.join(' ').toStdString();

        const QStringList& chain = chain_by_page[page];
        EXPECT_EQ(visited.mid(0, chain.size()), chain) << visited.join(' ').toStdString();
        EXPECT_EQ(visited.mid(chain.size(), visited.size() - chain.size() - 1),
                  others_by_page[page])
            << visited.join(' ').toStdString();

        tab_bar().setFocus(Qt::TabFocusReason);
        EXPECT_EQ(press(Qt::Key_Tab), chain.front());
        EXPECT_EQ(press(Qt::Key_Backtab), tab_bar().objectName());
    }
}

} // namespace
} // namespace velmo
