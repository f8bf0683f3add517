/*
 * Pins the stored form of encrypted text, then checks that a start leaves the operator's
 * velmo.ini, and above all its cipher key, intact. The key ties both halves together: passwords in
 * data.db are sealed with it, so a start that replaced it unasked would make them unreadable. The
 * settings tests write velmo.ini, call load_ini_settings and compare the settings, the file's
 * bytes or the error text. In the large table a refused file must stay as it was and must start
 * once it is mended. The files go by relative names, so the tests work in the current folder.
 */
#include "core/cipher.h"
#include "core/database.h"
#include "core/file_moves.h"
#include "core/files.h"
#include "core/ini_settings.h"
#include "core/schema.h"
#include "support/testing.h"

#include <QFile>
#include <QRegularExpression>

#include <optional>

namespace velmo {
namespace {

// The stored forms come from `openssl enc -aes-128-ecb -base64`.
const EncryptData cipher("0123456789abcdef");

// Fixed results catch a change of mode, padding or encoding that a mere round trip would let
// through. The five Chinese characters are 15 bytes of UTF-8, so one byte of padding fills the
// block; the sixteen letters fill it already, so padding adds a second block and the stored form
// grows from 24 to 44 characters.
TEST(Cipher, WritesAndReadsTheStoredForm)
{
    const std::pair<QString, QString> cases[] = {
        {"", "N3Ii4GGpJMWRzZwn6hY+1A=="},
        {"五个汉字啊", "tnxMHuOC+pi7zpgnPMmPAw=="},
        {"sixteen letters!", "KjZvj+wX6VKjjp27GOi2CDdyIuBhqSTFkc2cJ+oWPtQ="},
    };
    // Taken by value, not by reference, because insert() below changes `stored` in place.
    for (auto [clear, stored] : cases) {
        EXPECT_EQ(cipher.encrypt(clear), stored);
        // Base64 tools such as openssl break their output into lines, so decrypt has to skip a
        // line break inside the text.
        EXPECT_EQ(cipher.decrypt(stored.insert(5, '\n')), clear);
    }
}

TEST(Cipher, RefusesDamagedText)
{
    // Six bytes make one block, stored as 24 characters that end in "==". left(22) drops only
    // those two signs, so all 16 bytes are still there and the refusal rests on the form alone;
    // left(20) leaves 15 bytes, less than a block.
    const QString stored = cipher.encrypt("secret");
    // This text and the next are 24 characters long, one whole block each, so a check of the
    // length cannot refuse them: it has to happen after deciphering.
    const QString badly_padded = "w9FFWHAgXFMnOGSa+PVrXw==";
    const QString not_utf8 = "+wV773xfQb8PZ7t7JB2AKg==";
    for (const QString& text :
         {QString(), stored.left(22), stored.left(20), badly_padded, not_utf8})
        EXPECT_THROW(cipher.decrypt(text), Error) << text;
    // ECB carries no checksum, so a wrong key shows only in what comes out, by its padding or its
    // encoding. Another key could pass by chance; these two are fixed, so the result is the same
    // on each run.
    EXPECT_THROW(EncryptData("another key 0123").decrypt(stored), Error);
    // AES-128 takes a key of exactly 16 bytes, and "short" has five.
    EXPECT_THROW(EncryptData("short").encrypt("a"), Error);
}

TEST(IniSettings, FirstStartMakesAPrivateKeyThatStays)
{
    const IniSettings first = load_ini_settings();
    // Letters and digits take one byte each in UTF-8, so 16 of them are just the 16 bytes the
    // cipher needs.
    EXPECT_THAT(first.cipher_key, HasText(QRegularExpression("^[A-Za-z0-9]{16}$")));
    // The file holds the key in clear text, so neither the group nor others may read it.
    EXPECT_FALSE(QFile::permissions("velmo.ini") & (QFile::ReadGroup | QFile::ReadOther));
    EXPECT_EQ(load_ini_settings().cipher_key, first.cipher_key);

    remove_file("velmo.ini");
    // A key that was built in, or derived from the machine, would pass all the checks above; only
    // a new file with a different key shows that it is drawn afresh.
    EXPECT_NE(load_ini_settings().cipher_key, first.cipher_key);
}

TEST(IniSettings, KeepsTheOperatorsValuesAndAddsMissingKeys)
{
    // The comma and the Chinese name must come back as one value, where QSettings, for one, would
    // read a list at the comma. An empty "qq=" counts as given, so the default 0000 does not
    // replace it.
    write_bytes("velmo.ini", "[security]\nca_file=证书,1.pem\n[support]\nqq=\n");
    const IniSettings settings = load_ini_settings();
    EXPECT_EQ(settings.ca_file, "证书,1.pem");
    EXPECT_EQ(settings.my_soft_qq, "");
    // A key that was made but not written would differ at the next start, and what was encrypted
    // in between could not be read.
    EXPECT_THAT(read_bytes("velmo.ini"), HasText("cipher_key=" + settings.cipher_key.toUtf8()));
}

/// `text` as Windows Notepad saves "Unicode": UTF-16 in little-endian order, behind its mark.
QByteArray as_utf16(const QByteArray& text)
{
    const QString decoded = QString::fromUtf8(text);
    // size() counts 16-bit units, hence twice as many bytes. utf16() gives them in the machine's
    // own order, which agrees with the mark on a little-endian machine.
    return "\xFF\xFE"
           + QByteArray(reinterpret_cast<const char*>(decoded.utf16()), decoded.size() * 2);
}

// Serves the table's row without a mark as well, so the mark is removed only where it stands.
QByteArray from_utf16(QByteArray bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        bytes.remove(0, 2);
    return QString::fromUtf16(reinterpret_cast<const ushort*>(bytes.constData()), bytes.size() / 2)
        .toUtf8();
}

// Works on its own copy, as replace() alters the array in place. It replaces each occurrence, so
// `before` has to be long enough to hit only what is meant: "qq=" in `sound` meets the setting but
// not the address that ends in "/qq".
QByteArray replaced(QByteArray text, const QByteArray& before, const QByteArray& after)
{
    return text.replace(before, after);
}

/// Makes the temporary folder unusable, as long as it lives: a file stands in its place, which even
/// the superuser cannot write into.
class UnusableTemporaryFolder
{
public:
    UnusableTemporaryFolder()
    {
        write_bytes("not a folder", {});
        qputenv("TMPDIR", full_path("not a folder").toUtf8());
    }
    ~UnusableTemporaryFolder()
    {
        // A null value stands for a variable that was not set, which is removed again rather than
        // left behind empty.
        if (m_before.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_before);
    }
    // A copy would put TMPDIR back at its own end, while the first object still counts on the
    // unusable folder.
    UnusableTemporaryFolder(const UnusableTemporaryFolder&) = delete;
    UnusableTemporaryFolder& operator=(const UnusableTemporaryFolder&) = delete;

private:
    // Members are initialised before the constructor's body runs, so this holds the value from
    // before qputenv replaces it.
    const QByteArray m_before = qgetenv("TMPDIR");
};

// Each row sets up velmo.ini and, where asked, a data.db with a saved password, then starts. The
// row gives the refusal, the file's bytes afterwards, whether the key in use still opens the
// password, and the settings read. For a refused row the last two are checked after the file has
// been mended and started again.
TEST(IniSettings, StartsOnlyFromAFileReadSoundlyAndNeverLosesTheKey)
{
    using testing::AllOf;
    using testing::Eq;
    const QByteArray key = "0123456789abcdef";
    const QString saved = EncryptData(key).encrypt("邮箱授权码");
    // A wrong key usually ends in an Error; the comparison covers the rare one that deciphers to
    // some other text.
    const auto reads_back = [&](const QString& cipher_key) {
        try {
            return EncryptData(cipher_key).decrypt(saved) == "邮箱授权码";
        } catch (const Error&) {
            return false;
        }
    };
    const QByteArray sound = "[security]\ncipher_key=" + key
                             + "\nca_file=证书.pem\n"
                               "[services]\npdf_url=https://pdf.example/qq\nsmart_coding_url=\n"
                               "token_url=\nrequest_salt=r\npassword_salt=p\n"
                               "[support]\nqq=12345\n";
    // Looks for the names alone, since a file that has been given a new key cannot be compared
    // byte for byte.
    const auto has_every_key =
        AllOf(HasText("cipher_key="), HasText("ca_file="), HasText("smart_coding_url="),
              HasText("pdf_url="), HasText("token_url="), HasText("request_salt="),
              HasText("password_salt="), HasText("qq="));
    const auto has_the_defaults =
        AllOf(has_every_key, HasText("request_salt=velmo-request-1"),
              HasText("password_salt=velmo-account-salt-01"), HasText("qq=0000"));
    const auto as_is = [](const QByteArray& bytes) { return bytes; };

    struct Case
    {
        const char* name;
        std::optional<QByteArray> file; ///< none: there is no velmo.ini
        std::optional<QString> refusal; ///< the box's text; none where the start goes on
        testing::Matcher<QByteArray> after;
        /// What the operator makes of a refused file, in an editor.
        std::function<QByteArray(const QByteArray&)> mended;
        // False in the rows where the start makes a new key, which cannot open what `key` sealed.
        bool reads_back;
        testing::Matcher<IniSettings> read = testing::_;
        bool holds_a_saved_password = false; ///< data.db does, sealed with `key`
    };
    const auto unreadable = [](const QString& reason) {
        return QString("无法读取 velmo.ini：%1。请修正或从备份恢复该文件后再启动。").arg(reason);
    };
    // Expected only where data.db holds a password. Without one nothing depends on the lost key,
    // and the same file starts with a new one.
    const QString keyless =
        "velmo.ini 中没有 security/cipher_key，而 data.db 中保存的密码须用它解密。请从备份恢复 "
        "velmo.ini 后再启动；或删除 velmo.ini，以新的设置启动，之后须重新输入保存的密码。";
    const auto restored = [&](const QByteArray&) { return sound; };
    /// `before` with the line of a new key behind `behind`, and nothing else changed.
    const auto with_a_new_key = [](const QByteArray& before, const QByteArray& behind) {
        // Captures copies, because the matcher runs in the loop below, long after temporary
        // arguments such as "ca_file=证书.pem\n" are gone.
        return testing::Truly([=](const QByteArray& after) {
            const int at = before.indexOf(behind) + behind.size();
            // The growth of the file is taken as the added line, 11 + 16 + 1 = 28 bytes for a new
            // key. What stands before and behind it must equal the old file, so any other change
            // fails the match.
            const QByteArray added = after.mid(at, after.size() - before.size());
            return after.left(at) == before.left(at)
                   && after.mid(at + added.size()) == before.mid(at)
                   && QRegularExpression("\\Acipher_key=[A-Za-z0-9]{16}\n\\z")
                          .match(QString::fromUtf8(added))
                          .hasMatch();
        });
    };
    // Takes the sound text first and the spoiled one second, and returns the operator's repair:
    // undo("qq=", "qq_group=") turns "qq_group=12345" back into "qq=12345". The copies are needed
    // because the repair runs after the table is built.
    const auto undo = [](const QByteArray& before, const QByteArray& after) {
        return [=](const QByteArray& bytes) { return replaced(bytes, after, before); };
    };
    const QByteArray commented_key = replaced(sound, "cipher", "#cipher");
    // The "#" does not start a comment in the middle of a line, so "qq=1" belongs to the address.
    // As no qq setting is left, this may be its lost line, and the start is refused. The mended
    // file still lacks qq and starts, although pdf_url ends in "/qq": a bare name in a value is no
    // obstacle.
    const QByteArray hash_in_value =
        replaced(replaced(sound, "qq=12345\n", ""), "token_url=\n", "token_url=https://h/t#qq=1\n");
    const QByteArray commented_qq = replaced(sound, "qq=12345", ";qq=12345");
    const QByteArray commented_ca =
        replaced(sound, "ca_file=证书.pem", "#ca_file=C:\\certs\\ca.pem");
    const QByteArray commented_url = replaced(sound, "pdf_url=", " \t; pdf_url = ");
    // The literal is split because a hexadecimal escape runs on over every hex digit, and the "c"
    // of "cipher" is one. A lone A7 byte is not valid UTF-8.
    const QByteArray foreign = replaced(sound, "cipher",
                                        "\xA7"
                                        "cipher");
    const QByteArray no_equals = replaced(sound, "cipher_key=", "cipher_key: ");
    // Without its heading, qq falls into [services], where it must be refused rather than read or
    // passed over.
    const QByteArray no_group = replaced(sound, "[support]\n", "");
    const QByteArray open_group = replaced(sound, "[services]", "[services");
    const QByteArray spoiled = replaced(sound, "cipher_key=", "cipher_keZ=");
    // The key has become part of the value of ca_file. Taken at its word, the file would have no
    // key, and a new one would shut out the saved passwords.
    const QByteArray joined =
        replaced(sound, "cipher_key=" + key + "\nca_file=证书.pem", "ca_file=cipher_key=" + key);
    const QByteArray carriage_return = replaced(sound, "cipher_", "cipher\r_");
    const QByteArray oops = replaced(sound, "[support]", "oops\n[support]");
    const QByteArray like_qq = replaced(sound, "qq=", "qq_group=");
    const QByteArray twice = sound + "QQ = 2\n";
    const QByteArray other_group = replaced(sound, "[support]", "[General]");
    // As the program wrote the file on its first start, up to now.
    const QByteArray first_written = "[security]\nca_file=\ncipher_key=" + key
                                     + "\n\n[services]\npassword_salt=velmo-account-salt-01\n"
                                       "pdf_url=\nrequest_salt=velmo-request-1\n"
                                       "smart_coding_url=\ntoken_url=\n\n[support]\nqq=0000\n";
    // Group and key names differ in case, and blanks stand around them, among them a full-width
    // space before 12345. All of it has to be trimmed: a blank left on the key would make it 17
    // characters.
    const QByteArray by_hand =
        replaced(replaced(sound, "[security]\ncipher_key=", "[Security]\n\t Cipher_Key = "),
                 "qq=12345", "QQ\t=　12345");
    // Backslashes, semicolons, "#" and commas belong to the value as they stand. Quotes around a
    // value are taken off and keep the blanks inside them, which would otherwise be trimmed.
    const QByteArray literal =
        "[security]\ncipher_key=" + key
        + "\nca_file=C:\\certs\\ca.pem\n[services]\n"
          "smart_coding_url=https://h/x?a=1;b=2\npdf_url=\" https://h/x;v=2 \"\n"
          "token_url=https://h/t#a,b=c\nrequest_salt=r\npassword_salt=p\n"
          "[support]\nqq=12345\n";
    // The file ends in "[support]" without a line break, so one has to be added before "qq=0000";
    // otherwise the two would become one line.
    const QByteArray qq_comment =
        replaced(sound, "[support]\nqq=12345\n", "; qq: 客服的 QQ 号\n[support]");
    // The last line end is cut off too. A line inserted further up must then take CR LF from the
    // rest of the file and leave its end as it is.
    const QByteArray crlf = replaced(sound, "\n", "\r\n").chopped(2);
    const QByteArray joined_key = replaced(sound, key + "\nca_file=", key + "ca_file=");
    const QByteArray longer_key = replaced(sound, key + "\n", key + "0\n");
    const QByteArray joined_salt = replaced(sound, "r\npassword_salt=", "rpassword_salt=");
    const QByteArray keyless_file = replaced(sound, "cipher_key=" + key + "\n", "");
    const QByteArray long_line = sound + "[" + QByteArray(1 << 20, 'x') + "]\n";
    // U+20000 takes two UTF-16 units, so the message shows 80 of the 100 characters only if it
    // counts characters; a count of units would stop after 40.
    const QByteArray long_name = sound + QString("𠀀").repeated(100).toUtf8() + "=1\n";
    const QByteArray crlf_lacking = replaced(crlf, "token_url=\r\n", "");
    using testing::Field;
    // The refused rows come first, then those that start. Where a password is saved, an empty file
    // is refused but a missing one starts with a new key: deleting the file is the way out that
    // the refusal itself offers.
    const Case cases[] = {
        {"saved as UTF-16 by Notepad", as_utf16(sound), unreadable("文件编码须为 UTF-8"),
         Eq(as_utf16(sound)), from_utf16, true},
        {"UTF-16 without its mark", as_utf16(sound).mid(2), unreadable("文件编码须为 UTF-8"),
         Eq(as_utf16(sound).mid(2)), from_utf16, true},
        {"a byte of another encoding before the key", foreign, unreadable("文件编码须为 UTF-8"),
         Eq(foreign), [](const QByteArray& bytes) { return replaced(bytes, "\xA7", ""); }, true},
        {"the key commented out, where a password is saved", commented_key, keyless,
         Eq(commented_key), [](const QByteArray& bytes) { return replaced(bytes, "#", ""); }, true,
         testing::_, true},
        {"a missing key's name behind a \"#\" in a value", hash_in_value,
         unreadable("第 7 行含有 qq，但不是它的设置"), Eq(hash_in_value),
         undo("token_url=\n", "token_url=https://h/t#qq=1\n"), true},
        {"a key line without its equals sign", no_equals, unreadable("第 2 行不是设置、分组或注释"),
         Eq(no_equals),
         [](const QByteArray& bytes) { return replaced(bytes, "cipher_key: ", "cipher_key="); },
         true},
        {"a key outside its group", no_group, unreadable("第 10 行的 qq 不在 [support] 分组中"),
         Eq(no_group),
         [](const QByteArray& bytes) { return replaced(bytes, "qq=", "[support]\nqq="); }, true},
        {"a group left open", open_group, unreadable("第 4 行不是设置、分组或注释"), Eq(open_group),
         [](const QByteArray& bytes) { return replaced(bytes, "[services", "[services]"); }, true},
        {"a spoiled name of the key", spoiled, unreadable("第 2 行不是已知的设置：cipher_keZ"),
         Eq(spoiled), undo("cipher_key=", "cipher_keZ="), true},
        {"the key's line joined to the one before", joined,
         unreadable("第 2 行含有 cipher_key，但不是它的设置"), Eq(joined),
         undo("ca_file=\ncipher_key=", "ca_file=cipher_key="), true},
        {"a carriage return inside the key's name", carriage_return,
         unreadable("第 2 行不是已知的设置：cipher<U+000D>_key"), Eq(carriage_return),
         undo("cipher_", "cipher\r_"), true},
        {"a line of no kind", oops, unreadable("第 10 行不是设置、分组或注释"), Eq(oops),
         undo("", "oops\n"), true},
        {"an unknown key named like a known one", like_qq,
         unreadable("第 11 行不是已知的设置：qq_group"), Eq(like_qq), undo("qq=", "qq_group="),
         true},
        {"a key given twice", twice, unreadable("第 12 行的 QQ 已在第 11 行设置过"), Eq(twice),
         undo("", "QQ = 2\n"), true, Field(&IniSettings::my_soft_qq, "12345")},
        {"an unknown group", other_group, unreadable("第 10 行不是已知的分组：[General]"),
         Eq(other_group), undo("[support]", "[General]"), true},

        {"the key's line joined to the next", joined_key,
         unreadable("第 2 行的 cipher_key 不是16个字母或数字"), Eq(joined_key),
         undo(key + "\nca_file=", key + "ca_file="), true, testing::_, true},
        {"a character more in the key", longer_key,
         unreadable("第 2 行的 cipher_key 不是16个字母或数字"), Eq(longer_key),
         undo(key + "\n", key + "0\n"), true, testing::_, true},
        {"a missing key's line joined to the one before", joined_salt,
         unreadable("第 8 行含有 password_salt，但不是它的设置"), Eq(joined_salt),
         undo("r\npassword_salt=", "rpassword_salt="), true,
         Field(&IniSettings::password_salt, "p"), true},
        {"empty, where a password is saved", "", keyless, Eq(""), restored, true, testing::_, true},
        {"lacking the key alone, where a password is saved", keyless_file, keyless,
         Eq(keyless_file), restored, true, testing::_, true},
        {"a long line", long_line, unreadable("第 12 行不是已知的分组：[" + QString(79, 'x') + "…"),
         Eq(long_line), restored, true},
        {"a long name, beyond the plane of the common characters", long_name,
         unreadable("第 12 行不是已知的设置：" + QString("𠀀").repeated(80) + "…"), Eq(long_name),
         restored, true},

        {"sound", sound, std::nullopt, Eq(sound), as_is, true,
         AllOf(Field(&IniSettings::ca_file, "证书.pem"),
               Field(&IniSettings::pdf_url, "https://pdf.example/qq"),
               Field(&IniSettings::request_salt, "r"), Field(&IniSettings::password_salt, "p"),
               Field(&IniSettings::my_soft_qq, "12345"))},
        {"sound, behind a byte-order mark", "\xEF\xBB\xBF" + sound, std::nullopt,
         Eq("\xEF\xBB\xBF" + sound), as_is, true},
        {"sound, with CR LF", replaced(sound, "\n", "\r\n"), std::nullopt,
         Eq(replaced(sound, "\n", "\r\n")), as_is, true},
        {"as the program first wrote it", first_written, std::nullopt, Eq(first_written), as_is,
         true,
         AllOf(Field(&IniSettings::request_salt, "velmo-request-1"),
               Field(&IniSettings::password_salt, "velmo-account-salt-01"),
               Field(&IniSettings::my_soft_qq, "0000"))},
        {"edited by hand, in other cases and spacing", by_hand, std::nullopt, Eq(by_hand), as_is,
         true, Field(&IniSettings::my_soft_qq, "12345")},
        {"values holding what other files take for syntax", literal, std::nullopt, Eq(literal),
         as_is, true,
         AllOf(Field(&IniSettings::ca_file, R"(C:\certs\ca.pem)"),
               Field(&IniSettings::smart_coding_url, "https://h/x?a=1;b=2"),
               Field(&IniSettings::token_url, "https://h/t#a,b=c"),
               Field(&IniSettings::pdf_url, " https://h/x;v=2 "))},
        {"missing", std::nullopt, std::nullopt, has_the_defaults, as_is, false},
        {"empty", "", std::nullopt, has_the_defaults, as_is, false},
        {"holding the key alone", "[security]\ncipher_key=" + key + "\n", std::nullopt,
         Eq("[security]\ncipher_key=" + key
            + "\nca_file=\n\n[services]\nsmart_coding_url=\npdf_url=\ntoken_url=\n"
              "request_salt=velmo-request-1\npassword_salt=velmo-account-salt-01\n\n"
              "[support]\nqq=0000\n"),
         as_is, true},
        {"missing, where a password is saved", std::nullopt, std::nullopt, has_the_defaults, as_is,
         false, testing::_, true},
        {"lacking the key alone", keyless_file, std::nullopt,
         AllOf(has_every_key, HasText("ca_file=证书.pem"), HasText("qq=12345"),
               HasText("pdf_url=https://pdf.example/qq")),
         as_is, false},
        // A comment holds nothing of a key, whatever it names, and stays where it is.
        {"the support contact commented out", commented_qq, std::nullopt,
         Eq(replaced(commented_qq, "[support]\n", "[support]\nqq=0000\n")), as_is, true,
         Field(&IniSettings::my_soft_qq, "0000")},
        {"the certificates commented out", commented_ca, std::nullopt,
         Eq(replaced(commented_ca, key + "\n", key + "\nca_file=\n")), as_is, true,
         Field(&IniSettings::ca_file, "")},
        {"an address commented out behind blanks", commented_url, std::nullopt,
         Eq(replaced(commented_url, "password_salt=p\n", "password_salt=p\npdf_url=\n")), as_is,
         true, Field(&IniSettings::pdf_url, "")},
        {"the key commented out, where no password is saved", commented_key, std::nullopt,
         with_a_new_key(commented_key, "ca_file=证书.pem\n"), as_is, false},
        {"a comment naming a key that is missing", qq_comment, std::nullopt,
         Eq(qq_comment + "\nqq=0000\n"), as_is, true, Field(&IniSettings::my_soft_qq, "0000")},
        {"lacking a key, with CR LF", crlf_lacking, std::nullopt,
         Eq(replaced(crlf_lacking, "password_salt=p\r\n", "password_salt=p\r\ntoken_url=\r\n")),
         as_is, true},
    };
    const UnusableTemporaryFolder unusable; // no start needs it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        remove_file("velmo.ini");
        // A data.db left by the row before would make a harmless lack of the key look like a loss.
        // Rows without a saved password start with no database at all.
        remove_file("data.db");
        if (c.holds_a_saved_password) {
            database_init();
            Database().execute("INSERT INTO email_config(id, client_password) VALUES(1, ?)",
                               {saved});
        }
        // No file and an empty file are different cases, so the optional is tested and not its
        // length.
        if (c.file)
            write_bytes("velmo.ini", *c.file);
        std::optional<IniSettings> started;
        // If the load throws, the assignment does not happen and `started` stays empty, which
        // sends the row to the repair below.
        const QString refusal = error_of([&] { started = load_ini_settings(); });
        EXPECT_EQ(refusal, c.refusal.value_or("(no error)"));
        const QByteArray after = read_bytes("velmo.ini");
        EXPECT_THAT(after, c.after);
        if (!started) {
            // The repair works on the bytes that the refused start left behind, and data.db is
            // still in place, so the second start meets the same saved password.
            write_bytes("velmo.ini", c.mended(after));
            started = load_ini_settings();
        }
        EXPECT_EQ(reads_back(started->cipher_key), c.reads_back);
        EXPECT_THAT(*started, c.read);
    }
}

} // namespace
} // namespace velmo
