#include "core/cipher.h"
#include "core/files.h"
#include "core/ini_settings.h"
#include "support/testing.h"

#include <QFile>
#include <QRegularExpression>

namespace velmo {
namespace {

// The stored forms come from `openssl enc -aes-128-ecb -base64`.
const EncryptData cipher("0123456789abcdef");

TEST(Cipher, WritesAndReadsTheStoredForm)
{
    const std::pair<QString, QString> cases[] = {
        {"", "N3Ii4GGpJMWRzZwn6hY+1A=="},
        {"五个汉字啊", "tnxMHuOC+pi7zpgnPMmPAw=="},
        {"sixteen letters!", "KjZvj+wX6VKjjp27GOi2CDdyIuBhqSTFkc2cJ+oWPtQ="},
    };
    for (auto [clear, stored] : cases) {
        EXPECT_EQ(cipher.encrypt(clear), stored);
        EXPECT_EQ(cipher.decrypt(stored.insert(5, '\n')), clear);
    }
}

TEST(Cipher, RefusesDamagedText)
{
    const QString stored = cipher.encrypt("secret");
    const QString badly_padded = "w9FFWHAgXFMnOGSa+PVrXw==";
    const QString not_utf8 = "+wV773xfQb8PZ7t7JB2AKg==";
    for (const QString& text :
         {QString(), stored.left(22), stored.left(20), badly_padded, not_utf8})
        EXPECT_THROW(cipher.decrypt(text), Error) << text;
    EXPECT_THROW(EncryptData("another key 0123").decrypt(stored), Error);
    EXPECT_THROW(EncryptData("short").encrypt("a"), Error);
}

TEST(IniSettings, FirstStartMakesAPrivateKeyThatStays)
{
    const IniSettings first = load_ini_settings();
    EXPECT_THAT(first.cipher_key, HasText(QRegularExpression("^[A-Za-z0-9]{16}$")));
    EXPECT_FALSE(QFile::permissions("velmo.ini") & (QFile::ReadGroup | QFile::ReadOther));
    EXPECT_EQ(load_ini_settings().cipher_key, first.cipher_key);

    remove_file("velmo.ini");
    EXPECT_NE(load_ini_settings().cipher_key, first.cipher_key);
}

TEST(IniSettings, KeepsTheOperatorsValuesAndAddsMissingKeys)
{
    write_bytes("velmo.ini", "[security]\nca_file=证书,1.pem\n[support]\nqq=\n");
    const IniSettings settings = load_ini_settings();
    EXPECT_EQ(settings.ca_file, "证书,1.pem");
    EXPECT_EQ(settings.my_soft_qq, "");
    EXPECT_THAT(read_bytes("velmo.ini"), HasText("cipher_key=" + settings.cipher_key.toUtf8()));
}

} // namespace
} // namespace velmo
