// The window as an X server shows it: sizes and cut-off texts depend on the fonts, and the
// offscreen platform's are wider than an operator's.

#include "support/window_fixture.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

#include <optional>

namespace velmo {
namespace {

/// A buyer's name of 25 characters, as long as real ones get.
constexpr auto long_name = "中国石油化工股份有限公司北京石油分公司第十八加油站";

/// "name: needs n px, has m" for a text that is wider than the room that `widget` gives it.
std::optional<QString> cut_text(const QWidget& widget)
{
    const QFontMetrics& metrics = widget.fontMetrics();
    QStringList texts;
    int room = 0;
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        texts << label->text();
        room = label->contentsRect().width();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool is_box = qobject_cast<const QCheckBox*>(button);
        texts << button->text();
        room = widget.style()
                   ->subElementRect(is_box ? QStyle::SE_CheckBoxContents
                                           : QStyle::SE_PushButtonContents,
                                    &option, button)
                   .width();
    } else if (const auto* box = qobject_cast<const QComboBox*>(&widget)) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        for (int index = 0; index < box->count(); ++index)
            texts << box->itemText(index); // any of them may be chosen
        // The item is drawn one pixel inside the field on either side.
        room = widget.style()
                   ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box)
                   .width()
               - 2;
    } else if (qobject_cast<const QAbstractSpinBox*>(&widget)) {
        if (widget.width() < widget.sizeHint().width()) // the hint fits the widest value
            return widget.objectName() + ": narrower than its widest value";
        return std::nullopt;
    } else {
        return std::nullopt;
    }
    int needed = 0;
    for (const QString& text : texts)
        needed = std::max(needed, metrics.horizontalAdvance(text));
    if (needed <= room || needed == 0) // the list's corner button has no text, nor room
        return std::nullopt;
    return QString("%1: needs %2 px, has %3").arg(widget.objectName()).arg(needed).arg(room);
}

class OnScreen : public WindowTest
{
protected:
    void SetUp() override
    {
        start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    }

    /// Makes the window as narrow and low as it goes, and waits until the X server has done it.
    void make_narrowest()
    {
        const QSize narrowest = window().minimumSize();
        window().resize(narrowest);
        wait_until([&] { return window().size() == narrowest; });
        QCoreApplication::processEvents();
    }

    /// Turns to `page` and lets it lay itself out at the window's size.
    void turn_to(QWidget* page)
    {
        form().tabWidget->setCurrentWidget(page);
        QCoreApplication::processEvents();
    }

    /// The texts of the main tab that are cut off, with the size of the window.
    QStringList cut_texts_of_main_tab()
    {
        turn_to(form().main_tab);
        QStringList cut;
        for (const QWidget* shown : form().main_tab->findChildren<QWidget*>()) {
            if (!shown->isVisible())
                continue;
            if (const std::optional<QString> text = cut_text(*shown))
                cut << *text;
        }
        if (!cut.isEmpty())
            cut.prepend(QString("window %1×%2").arg(window().width()).arg(window().height()));
        return cut;
    }
};

TEST_F(OnScreen, MainTabCutsOffNoTextAtTheFirstSizeNorAtTheNarrowest)
{
    // A long default buyer and seller widen the window.
    for (const auto& [buyer, seller] :
         {std::pair<QString, QString>{"A", "B"}, {long_name, long_name}}) {
        SCOPED_TRACE(buyer);
        restart();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
        form().gfmc_label->setText(buyer);
        form().xfmc_label->setText(seller);
        QCoreApplication::processEvents();
        EXPECT_EQ(cut_texts_of_main_tab(), QStringList()) << "at the first size";
        make_narrowest();
        EXPECT_EQ(cut_texts_of_main_tab(), QStringList()) << "at the narrowest";
    }
}

TEST_F(OnScreen, HelpPageShowsEveryPictureWholeAtTheFirstSizeAndAtTheNarrowest)
{
    QTextBrowser& help = *form().help_textBrowser;
    const auto check = [&](const char* size) {
        SCOPED_TRACE(size);
        turn_to(form().help_tab);
        const int room = help.viewport()->width() - 2 * int(help.document()->documentMargin());
        int pictures = 0;
        for (QTextBlock block = help.document()->begin(); block.isValid(); block = block.next()) {
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                const QTextImageFormat image = fragment.fragment().charFormat().toImageFormat();
                if (!image.isValid())
                    continue;
                ++pictures;
                const QImage picture(image.name());
                ASSERT_FALSE(picture.isNull()) << image.name();
                EXPECT_LE(picture.width(), room) << image.name();
            }
        }
        EXPECT_EQ(pictures, 20);
        EXPECT_EQ(help.horizontalScrollBar()->maximum(), 0) << "the page scrolls sideways";
    };
    check("first size");
    make_narrowest();
    check("narrowest");
}

} // namespace
} // namespace velmo
