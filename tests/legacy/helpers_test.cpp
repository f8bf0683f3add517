/*
 * Runs the legacy helpers and the button table against real files, a real database, the clipboard
 * and a rendered widget, and compares what they leave behind. SHA-512 is checked against Python's
 * hashlib, so no digest is written down here.
 */
#include "core/database.h"
#include "core/files.h"
#include "core/schema.h"
#include "legacy/button_table.h"
#include "legacy/helpers.h"
#include "support/testing.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QStandardItemModel>

namespace velmo::legacy {
namespace {

TEST(Helpers, ReadsThePlatformAccount)
{
    EXPECT_EQ(error_of(get_config), "找不到config.txt文件。");
    write_bytes("config.txt", R"({"app_secret": "密", "tax_num": "91", "app_key": "k"})");
    // The tuple comes back as tax number, key, secret, whatever the order in the file.
    const auto [tax_num, app_key, app_secret] = get_config();
    EXPECT_EQ(tax_num + app_key + app_secret, "91k密");
}

TEST(Helpers, UpdateAddsNoTable)
{
    database_init();
    EXPECT_TRUE(update_database());
    // The second false shows that the call before it did not create the missing table.
    Database().execute("DROP TABLE invoice");
    EXPECT_FALSE(update_database());
    EXPECT_FALSE(update_database());
}

TEST(Helpers, DigestAndClipboard)
{
    EXPECT_EQ(
        cal_sha512("中文"),
        run_python("import hashlib; print(hashlib.sha512('中文'.encode()).hexdigest(), end='')"));
    set_clipboard_old("发票");
    EXPECT_EQ(QApplication::clipboard()->text(), "发票");
}

TEST(ButtonTable, EachRowGetsOneButton)
{
    QStandardItemModel model(2, 8);
    MyTableView view;
    view.setModel(&model);
    view.resize(1200, 300);
    // Rendering twice shows that a repaint adds no second set of buttons.
    view.grab();
    view.grab();

    const auto buttons = view.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[1]->text(), "读");
    EXPECT_TRUE(buttons[1]->property("index").toList() == (QVariantList{1, 6}));
}

} // namespace
} // namespace velmo::legacy
