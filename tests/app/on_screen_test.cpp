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
#include <QWindow>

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

/// What the X server has last told of a window: its size, and whether it has drawn all of it.
class ServerReport : public QObject
{
public:
    explicit ServerReport(QWindow& window) { window.installEventFilter(this); }

    /// Whether the server has given the window this size and drawn it whole.
    bool shows(const QSize& size) const { return m_size == size && m_drawn; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && event->spontaneous()) {
            const QSize size = static_cast<const QResizeEvent*>(event)->size();
            // A window that grows is exposed where it grew; one that shrinks keeps what it shows.
            if (size.width() > m_size.width() || size.height() > m_size.height())
                m_drawn = false;
            m_size = size;
        } else if (event->type() == QEvent::Expose) {
            m_drawn = true;
        }
        return false;
    }

private:
    QSize m_size;
    bool m_drawn = false;
};

class OnScreen : public WindowTest
{
protected:
    void SetUp() override
    {
        start();
        m_server.emplace(*window().windowHandle());
        settle();
    }

    /// Waits until the X server has given the window the size that its layouts ask for, and has
    /// drawn it. A new text passes its size up one layout for each pass of the event loop, and the
    /// server answers a resize in its own time.
    void settle()
    {
        wait_until([&] {
            // Passes until one finds nothing left to do.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1000);
            return m_server->shows(window().size());
        });
    }

    /// Makes the window as narrow and low as it goes.
    void make_narrowest()
    {
        window().resize(window().minimumSize());
        settle();
    }

    /// Turns to `page` and lets it lay itself out at the window's size.
    void turn_to(QWidget* page)
    {
        form().tabWidget->setCurrentWidget(page);
        settle();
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

private:
    std::optional<ServerReport> m_server;
};

/// A default buyer and seller. The two labels share a column, so a long name stands beside a
/// short one: the long one's own room must keep it whole.
struct Names
{
    const char* name;
    const char* buyer;
    const char* seller;

    friend void PrintTo(const Names& names, std::ostream* out) { *out << names.name; }
};

class MainTabOnScreen : public OnScreen, public testing::WithParamInterface<Names>
{
};

TEST_P(MainTabOnScreen, CutsOffNoTextAtTheFirstSizeNorAtTheNarrowest)
{
    // A long name widens the window.
    form().gfmc_label->setText(GetParam().buyer);
    form().xfmc_label->setText(GetParam().seller);
    settle();
    EXPECT_EQ(cut_texts_of_main_tab(), QStringList()) << "at the first size";
    make_narrowest();
    EXPECT_EQ(cut_texts_of_main_tab(), QStringList()) << "at the narrowest";
}

INSTANTIATE_TEST_SUITE_P(DefaultBuyerAndSeller, MainTabOnScreen,
                         testing::Values(Names{"Short", "A", "B"},
                                         Names{"LongBuyer", long_name, "B"},
                                         Names{"LongSeller", "A", long_name}),
                         [](const auto& each) { return std::string(each.param.name); });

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
