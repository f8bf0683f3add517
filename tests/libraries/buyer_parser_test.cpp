/*
 * Checks how pasted text is split into a buyer's name, tax number, address with phone, and bank
 * with account. The helper turns both outcomes, a result or a Refusal, into one string, so a case
 * is just a pair of texts. Fixed examples cover the known layouts, and random ones are compared
 * with Python's regular expressions.
 */
#include "libraries/buyer_parser.h"
#include "support/testing.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace velmo {
namespace {

constexpr auto nothing_found = "未匹配到数据，请手动添加。";

/// "#" stands for a tax number, in the text and in the result.
QString parse(QString text)
{
    // Eighteen capitals and digits, which is what [0-9A-Z]{18} in the Python patterns asks for.
    const QString tax_number = "91110000MA01AB2K3D";
    try {
        const BuyerDetails buyer = parse_buyer(text.replace('#', tax_number));
        return buyer.texts().join('|').replace(tax_number, "#");
    } catch (const Refusal& refusal) {
        return refusal.text();
    }
}

TEST(BuyerParser, ReadsTheUsualPastes)
{
    // The length cases count characters, not UTF-16 units: 5 + 295 makes 300 and passes, though it
    // takes 595 units. The 296 blanks make 301 and are refused, so the length is taken before
    // trimming.
    const std::pair<QString, QString> cases[] = {
        // By position.
        {"东方公司\n#\n东四路1号 010-123\n某银行 622", "东方公司|#|东四路1号010-123|某银行622"},
        {"东方（北京）7号店\n#\n东路\n010\n某银行\n622", "东方（北京）7号店|#|东路010|某银行622"},
        {"名称：东方\n税号：#\n地址：东路\n电话：010-1\n开户行：某银行\n开户行号： 123456789012\n"
         "账号：622",
         "东方|#|东路010-1|某银行622"},
        {"税号:#", "税号|#||"},
        // By labels.
        {"名称：东方\n税号：#\n地址：东路\n电话：010\n开户行：某银行", "东方|#|东路010|某银行"},
        {"账号:６２２\n开户行:某银行\n地址:东路\n电话:010-1\n抬头:东\t方\n名称:西方",
         "东方||010-1东路|某银行６２２"},
        {"识别号:91ab\n名称:甲:乙", "|91ab||"},
        {"：东方\n备注：无", "东方|||"},
        {"地址：东路", nothing_found},
        {" \n", nothing_found},
        // Address and bank.
        {"东方\n#\n某银行分行\n东区1路", "东方|#|东区1路|某银行分行"},
        {"东方\n#\n某银行\n622", "东方|#||某银行"},
        {"东方\n#\n东区银行路1号2栋\n622", "东方|#|东区银行路1号2栋|622"},
        {"东方\n#\n东路\n信用社账号622", "东方|#|东路|信用社账号622"},
        {"名称：东方\n开户行：东路1号", "东方||东路1号|东路1号"},
        // Length.
        {"名称：东方" + QString("𠮷").repeated(295), "东方" + QString("𠮷").repeated(295) + "|||"},
        {"名称：东方" + QString(296, ' '), "内容长度过长，请手动添加。"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parse(text), expected) << text;
}

TEST(BuyerParser, FindsAMatchBehindALongRunThatIsNone)
{
    // The comma ends the run of 270, so the name can only start behind it. The text has 291
    // characters and stays within the limit.
    EXPECT_EQ(parse(QString(270, u'文') + "，东方#"), "东方|#||");
}

/// Python's `re` runs the patterns in their plain form, which tries every way to match.
TEST(BuyerParser, AgreesWithFullBacktracking)
{
    // The fixed seed gives the same texts on every run. Two colons of one kind select the titled
    // pattern. The last four groups are joined in pairs, unless the last two are empty: then the
    // first two stand alone as address and bank.
    const QString cases = run_python(R"py(
import json, random, re
name = r'([\u4e00-\u9fa5（）\(\)]+\d*[\u4e00-\u9fa5（）\(\)]+)'
titled = r'.*?[:：]' + name + r'.*?[:：]([0-9A-Z]{18})' + r'.*?[:：]([^\s:：]*)' * 4
untitled = r'.*?[:：]?' + name + r'\s*[:：]?([0-9A-Z]{18})' + r'\s*[:：]?([^\s:：]*)' * 4
pieces = ['甲', '乙丙', '(丁)', '7', '８', 'x', '\n', '\u3000', '\x1c', ':', '：', ':戊己', 'A' * 17,
          'B2' * 9, '：' + '9' * 18]
random.seed(1)
cases = []
for _ in range(12000):
    text = ''.join(random.choices(pieces, k=random.randint(2, 22))).strip()
    has_titles = text.count(':') >= 2 or text.count('：') >= 2
    if len(text) <= 300 and (match := re.match(titled if has_titles else untitled, text, re.S)):
        who, tax, a, b, c, d = match.groups()
        cases.append([text, '|'.join([who, tax, a + b, c + d] if c + d else [who, tax, a, b])])
print(json.dumps(cases))
)py");
    const QJsonArray matches = QJsonDocument::fromJson(cases.toUtf8()).array();
    // Without this check the loop would pass on an empty list, for instance if the script printed
    // nothing usable.
    ASSERT_GT(matches.size(), 1000);
    for (const auto& match : matches) {
        const QString text = match.toArray()[0].toString();
        ASSERT_EQ(parse(text), match.toArray()[1].toString()) << text;
    }
}

} // namespace
} // namespace velmo
