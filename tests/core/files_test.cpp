/*
 * Checks how files are read, written, listed, moved and shown by name, using real files under the
 * working folder. Names on disk are treated as bytes that need not be UTF-8, so the tests create
 * such names directly and check that showing them loses nothing. StagedFiles is followed from
 * add(), which writes beside the destination, to place(), which puts the files under their real
 * names. Failures are compared by their text, as that is what reaches the operator.
 */
#include "core/disk_names.h"
#include "core/error.h"
#include "core/file_moves.h"
#include "core/files.h"
#include "core/folder_listing.h"
#include "core/staged_files.h"
#include "support/special_files.h"
#include "support/testing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>

#include <functional>
#include <random>

namespace velmo {
namespace {

TEST(Files, ReadsTextInTheEncodingItHas)
{
    const QString declared = "<?xml version='1.0' encoding='UTF-8'?><a>";
    // One 发 is three bytes in UTF-8, which cannot be GBK, so it is read as UTF-8; two characters
    // make six bytes that pass as GBK. A byte-order mark or an XML declaration tips the choice to
    // UTF-8, but a declaration that the bytes contradict is overruled. Every kind of line end
    // becomes a line feed.
    const std::pair<QByteArray, QString> cases[] = {
        {"\xB7\xA2\xC6\xB1\r\na\rb", "发票\na\nb"},
        {"发", "发"},
        {"发票", "鍙戠エ"}, // valid GBK, and nothing says otherwise
        {"\uFEFF发票a", "\uFEFF发票a"},
        {declared.toUtf8() + "发票", declared + "发票"},
        {declared.toUtf8() + "\xB7\xA2\xC6\xB1", declared + "发票"},
        {QByteArray("\xFF\xFE\xD1\x53\x68\x79", 6), "发票"},
        {"", ""},
    };
    for (const auto& [bytes, expected] : cases) {
        write_bytes("in.txt", bytes);
        // The mark is removed from both sides, so the test leaves open whether read_file() keeps
        // it.
        EXPECT_EQ(read_file("in.txt").remove(u'\uFEFF'), QString(expected).remove(u'\uFEFF'));
    }
    EXPECT_THAT(error_of([] { read_file("missing.txt"); }), HasText("missing.txt"));
    EXPECT_THROW(read_file("."), Error);
}

TEST(Files, WritesGbkWithWindowsLineEnds)
{
    // The longer text comes first to show that no tail of it survives the second write.
    write_file("a much longer earlier text", "名称.txt");
    write_file("发😀\n票", "名称.txt");
    // The emoji has no GBK form and is dropped, and the last line gets a line end although none
    // was given.
    EXPECT_EQ(read_bytes("名称.txt"), "\xB7\xA2\r\n\xC6\xB1\r\n");
    EXPECT_THROW(write_file("a", "missing/a.txt"), Error);
}

TEST(Files, LogAppendsStampedLines)
{
    add_log("一", "log.txt");
    add_log("二", "log.txt");
    // The conversion reads the bytes as UTF-8, so the log is not in GBK as the files of
    // write_file() are.
    const QString log = read_bytes("log.txt");
    EXPECT_EQ(QString(log).replace(QRegularExpression(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"), "T"),
              "T 一\r\nT 二\r\n");
}

TEST(Files, ListsATreeByExtension)
{
    ensure_folder("根/a");
    for (const QString name : {"b.tar.xml", "A.XML", ".xml", "c.xml.bak", "a/d.xml"})
        write_bytes("根/" + name, {});
    // A name that is no UTF-8 names no text, and is passed by: GBK bytes, as a Windows program
    // leaves them through a share, and a character cut short. A byte-order mark belongs to a name.
    for (const QByteArray name : {"根/0\xB7\xA2_kp.xml", "根/\xE7\x94.xml", "根/甲-\xB7\xA2.xml"})
        create_file_named(name);
    write_bytes("根/\uFEFFf.xml", {});
    // A folder's own files come before those of its subfolders, and the extension matches in
    // either case. A name that is nothing but the extension is left out.
    EXPECT_THAT(get_file_list("根", ".xml"),
                testing::ElementsAre("根/A.XML", "根/b.tar.xml", "根/\uFEFFf.xml", "根/a/d.xml"));
    EXPECT_THAT(get_file_list("missing", ".xml"), testing::IsEmpty());

    // Only the names that begin so, in every folder.
    for (const QString name : {"甲-1.xml", "甲乙-1.xml", "a/甲-2.XML"})
        write_bytes("根/" + name, {});
    EXPECT_THAT(get_file_list("根", {".xml"}, "甲-"),
                testing::ElementsAre("根/甲-1.xml", "根/a/甲-2.XML"));
    // Unlike get_file_list(), this stays in the one folder and gives names without their path.
    EXPECT_THAT(list_folder("根", "甲"), testing::ElementsAre("甲-1.xml", "甲乙-1.xml"));
}

/// The bytes that a shown name stands for, read as a person reads it: "\\" a backslash, "\xbc" the
/// byte 0xBC, any other character its UTF-8.
QByteArray bytes_shown(const QString& shown)
{
    QByteArray bytes;
    for (int at = 0; at < shown.size();) {
        const QString next = shown.mid(at, 2);
        if (next == "\\\\") {
            // Both backslashes are used up together, so an x that follows them is an ordinary
            // letter and starts no escape.
            bytes += '\\';
            at += 2;
        } else if (next == "\\x") {
            bytes += char(shown.mid(at + 2, 2).toInt(nullptr, 16));
            at += 4;
        } else {
            // The two halves of a surrogate pair must be converted together, as neither has a
            // UTF-8 form alone.
            const int length = shown[at].isHighSurrogate() ? 2 : 1;
            bytes += shown.mid(at, length).toUtf8();
            at += length;
        }
    }
    return bytes;
}

QString shown_name(const QByteArray& name)
{
    // The path is built from the raw bytes; going through QString would lose those that are not
    // UTF-8.
    return shown_path(std::filesystem::path(name.toStdString()));
}

TEST(Files, EachNameShowsOnItsLineAsNoOtherDoes)
{
    // Some literals are split because a hex escape takes in every hex digit that follows: the b
    // after \x01 would otherwise become part of the number.
    const QByteArray names[] = {
        "\\xbc\xFF.xml",
        "\xBC\xFF.xml", // four characters and a byte, and two bytes
        "a\\b.xml",
        "a\\\\b.xml",
        "a\\\\\\xbc", // backslashes, as names from Linux may hold
        "a\nb.xml",
        "a\\x0ab.xml",
        "a\rb",
        "a\tb",
        "a\x01"
        "b",
        "a\x7F"
        "b",
        "a\xC2\x85"
        "b",
        "a\xE2\x80\xA8"
        "b",
        "a\xE2\x80\x8B"
        "b",
        "ab", // NEL, U+2028, U+200B
        "\xEF\xBB\xBF"
        "a.xml",
        "a.xml",
        "<U+000A>", // a byte-order mark
        "发票.xml",
        "\xB7\xA2\xC6\xB1.xml",
        "\xE5\x8F.xml", // UTF-8, GBK, cut short
        "\xED\xA0\x80",
        "\xC0\xAF",
        "\xF4\x90\x80\x80", // a surrogate, overlong, too high
    };
    const QRegularExpression breaks_or_hides(
        "[\\x00-\\x1F\\x7F-\\x9F\\x{200B}\\x{2028}\\x{2029}\\x{FEFF}]");
    std::vector<QString> shown;
    for (const QByteArray& name : names) {
        shown.push_back(shown_name(name));
        EXPECT_EQ(bytes_shown(shown.back()), name) << shown.back();
        EXPECT_FALSE(shown.back().contains(breaks_or_hides)) << shown.back();
        // Where the name is valid UTF-8, which the way there and back proves, the text and the
        // path must be shown alike.
        if (const QString text = QString::fromUtf8(name); text.toUtf8() == name) {
            EXPECT_EQ(shown_path(text), shown.back());
        }
    }
    // Compares every pair, since two files that show the same could not be told apart in a
    // message.
    for (std::size_t one = 0; one < shown.size(); ++one) {
        for (std::size_t other = one + 1; other < shown.size(); ++other)
            EXPECT_NE(shown[one], shown[other]);
    }
    EXPECT_EQ(shown[0], "\\\\xbc\\xff.xml");
    EXPECT_EQ(shown[1], "\\xbc\\xff.xml");
    EXPECT_EQ(shown[5], "a\\x0ab.xml");
    EXPECT_EQ(shown_name("发票/\xB7\xA2.xml"), "发票/\\xb7\\xa2.xml");

    // Any bytes at all, drawn from those that make escapes, read back as themselves.
    std::mt19937 random(49);
    const char alphabet[] = "\\xbcA0\n\xBC\xFF\xC2\x85\xE2\x80\xA8";
    // sizeof counts the closing null byte as well, so the last usable index is two less.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 2);
    for (int round = 0; round < 5000; ++round) {
        QByteArray name;
        for (std::size_t length = 1 + round % 8; length > 0; --length)
            name += alphabet[pick(random)];
        ASSERT_EQ(bytes_shown(shown_name(name)), name) << shown_name(name);
    }
}

TEST(Files, AFailureCutShortEndsOnAWholeEscape)
{
    const std::string name(150, '\xBC'); // 600 characters shown
    // Each byte is shown as four characters. Lengthening the folder name by 0 to 3 letters moves
    // the cut through all four positions within an escape.
    for (const int extra : {0, 1, 2, 3}) {
        const std::string folder = "d" + std::string(extra, 'a');
        const QString text = error_of([&] { move_entry(folder + '/' + name, "b.xml"); });
        EXPECT_EQ(text.count("\\xbc"), 150); // read whole
        // The error itself keeps the full name; the shortening happens only in shown_text().
        const QString shown = shown_text(Error(text));
        ASSERT_TRUE(shown.endsWith("…")) << shown;
        // Apart from the ellipsis, the text has to end in complete escapes, with no half of one
        // left over.
        EXPECT_TRUE(shown.chopped(1).contains(
            QRegularExpression(QString("%1/(\\\\xbc)+$").arg(QString::fromStdString(folder)))))
            << shown;
    }
}

TEST(Files, OnlyAPlainFileIsOpened)
{
    using namespace std::chrono_literals;
    const Fifo fifo("pipe");
    write_bytes("plain", "plain");
    for (const auto& [link, target] :
         {std::pair{"to pipe", "pipe"}, {"to plain", "plain"}, {"to device", "/dev/null"}})
        ASSERT_TRUE(QFile::link(target, link));
    ensure_folder("folder");
    // A link is judged by what it leads to but named by its own path. The last case is what
    // error_of() gives when nothing is thrown.
    const std::pair<const char*, QString> cases[] = {
        {"pipe", "不是普通文件: pipe"},
        {"to pipe", "不是普通文件: to pipe"},
        {"to device", "不是普通文件: to device"},
        {"folder", "file to open is a directory: folder"},
        {"to plain", "(no error)"},
    };
    const auto failure_of = [&](const std::function<void()>& action) {
        QString error;
        // Opening a pipe with no one at the other end can block forever. The time limit turns that
        // into a failed check, and release() lets the blocked call go.
        EXPECT_TRUE(ends_within(
            10s, [&] { error = error_of(action); }, [&] { fifo.release(); }));
        return error;
    };
    for (const auto& [path, failure] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(failure_of([file = path] { read_bytes(file); }), failure);
    }
    EXPECT_EQ(read_bytes("to plain"), "plain");
    // Nor is a log written into one.
    EXPECT_EQ(failure_of([] { add_log("一", "to pipe"); }), "不是普通文件: to pipe");
    add_log("一", "to plain");
    // The file had no line end, so the stamp, starting with the year, follows directly on its
    // text.
    EXPECT_TRUE(read_bytes("plain").startsWith("plain20"));
}

TEST(Files, MoveReplacesItsDestination)
{
    write_bytes("甲", "new");
    write_bytes("乙", "old");
    move_file("甲", "乙");
    EXPECT_EQ(read_bytes("乙"), "new");
    EXPECT_FALSE(QFile::exists("甲"));
    EXPECT_THROW(move_file("甲", "乙"), Error);
}

QStringList names_in(const QString& folder)
{
    // Hidden files are included so that a leftover staged file cannot go unnoticed. Folders are
    // not listed.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

TEST(Files, StagedFilesAppearUnderTheirNamesOnlyWhenPlaced)
{
    ensure_folder("a");
    ensure_folder("b");
    write_bytes("a/2.xml", "old");
    {
        StagedFiles files;
        files.add("a/1.xml", "one");
        files.add("a/2.xml", "two");
        files.add("b/3.xml", "");
        // Beside their places, under names that no search for import files finds.
        const QStringList staged = names_in("a") + names_in("b");
        // The old 2.xml and three staged files, one of them for a name that already exists.
        EXPECT_EQ(staged.size(), 4);
        EXPECT_EQ(staged.filter(QRegularExpression(R"(\.xml$)")), QStringList{"2.xml"});
        // The last dot in the pattern asks for one more character after xml, which leaves out the
        // old 2.xml.
        for (const QString& name : staged.filter(QRegularExpression("^(1|2|3).xml.")))
            EXPECT_TRUE(is_staged_name(name)) << name;
        // Adding does not touch the destination; the old content can be read until place() is
        // called.
        EXPECT_EQ(read_bytes("a/2.xml"), "old");
        files.place();
        EXPECT_EQ(files.placed(), 3);
        EXPECT_EQ(files.durable(), 3);
    }
    EXPECT_THAT(names_in("a"), testing::ElementsAre("1.xml", "2.xml"));
    EXPECT_THAT(names_in("b"), testing::ElementsAre("3.xml"));
    EXPECT_EQ(read_bytes("a/1.xml") + read_bytes("a/2.xml") + read_bytes("b/3.xml"), "onetwo");
    EXPECT_FALSE(is_staged_name(QString("1.xml")));

    // Two at once never meet, and the one placed last stays.
    {
        StagedFiles first;
        StagedFiles second;
        // Both are staged for the same destination at the same time, so their temporary names have
        // to differ.
        first.add("a/1.xml", "first");
        second.add("a/1.xml", "second");
        first.place();
        second.place();
    }
    EXPECT_EQ(read_bytes("a/1.xml"), "second");
    EXPECT_THAT(names_in("a"), testing::ElementsAre("1.xml", "2.xml"));
}

TEST(Files, StagedFilesStopAtTheFirstThatCannotBePlaced)
{
    ensure_folder("a/2.xml"); // a folder, where a file should go
    {
        StagedFiles files;
        for (const char* name : {"a/1.xml", "a/2.xml", "a/3.xml"})
            files.add(name, name);
        EXPECT_THAT(error_of([&] { files.place(); }), HasText(QDir::toNativeSeparators("a/2.xml")));
        // Files are placed in the order they were added: the first stays in place, the second
        // fails and the third is not placed. Nothing already placed is taken back.
        EXPECT_EQ(files.placed(), 1);
        EXPECT_EQ(files.durable(), 1);
    }
    // Checked after the block, when files is destroyed: the staged copies of the second and third
    // are gone.
    EXPECT_THAT(names_in("a"), testing::ElementsAre("1.xml"));
    EXPECT_EQ(read_bytes("a/1.xml"), "a/1.xml");

    // What is never placed goes, and a file that cannot be written is named.
    {
        StagedFiles files;
        files.add("a/4.xml", "4");
        // A missing folder is reported by add() already, as that is where the file is written.
        EXPECT_THAT(error_of([&] { files.add("missing/5.xml", "5"); }),
                    HasText(QDir::toNativeSeparators("missing/5.xml")));
    }
    EXPECT_THAT(names_in("a"), testing::ElementsAre("1.xml"));
}

TEST(Files, FileErrorsAreWordedAsQtWordsThem)
{
    QTranslator translator;
    ASSERT_TRUE(translator.load(QLibraryInfo::location(QLibraryInfo::TranslationsPath)
                                + "/qtbase_zh_CN.qm"));
    QCoreApplication::installTranslator(&translator);
    // A folder in the file's way, in the operator's language, as a save through Qt tells it.
    const QString folder_in_the_way =
        translator.translate("QSaveFile", "Filename refers to a directory");
    ASSERT_FALSE(folder_in_the_way.isEmpty());
    // Qt's own wording is fetched at run time, after the translator is installed, so no translated
    // text has to be written into the test.
    QFile missing_file("missing");
    ASSERT_FALSE(missing_file.open(QIODevice::ReadOnly));
    const QString missing = missing_file.errorString();

    ensure_folder("a/2.xml");
    // The reason comes first and the path after it; a move names both its ends.
    const std::pair<std::function<void()>, QString> cases[] = {
        {[] {
             StagedFiles files;
             files.add("a/2.xml", "2");
             files.place();
         },
         folder_in_the_way + ": " + QDir::toNativeSeparators("a/2.xml")},
        {[] { list_folder("missing"); }, missing + ": missing"},
        {[] { move_file("missing", "b.xml"); }, missing + ": missing → b.xml"},
    };
    for (const auto& [action, message] : cases)
        EXPECT_EQ(error_of(action), message);
    // The translator is a local object, so it is taken out before it goes.
    QCoreApplication::removeTranslator(&translator);
}

TEST(Files, NamesLoseWhatWindowsOrGbkCannotHold)
{
    // Characters that Windows forbids and control characters vanish without a substitute, and so
    // does the emoji, which GBK lacks. The blank stays.
    EXPECT_EQ(get_legal_filename("a\\/:*?\"<>|→\t\n\r\x01 b😀"), "a b😀");
    // The slash goes as forbidden and two more characters as unknown to GBK, which leaves 甲公司. The
    // parts are joined by underscores.
    EXPECT_EQ(get_invoice_filename("044", "123", "甲/𠮷€公司"), "044_123_甲公司.pdf");
}

} // namespace
} // namespace velmo
