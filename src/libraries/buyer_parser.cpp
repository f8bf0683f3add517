#include "libraries/buyer_parser.h"

#include "core/error.h"
#include "core/text.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <optional>

namespace velmo {

namespace {

constexpr int max_paste_length = 300;

enum Group { Name = 1, TaxNumber, FirstPart, SecondPart, ThirdPart, FourthPart };

/// Compiles a pattern after spelling out its <terms>. No term gives back what it has taken, which
/// could never lead to a match and would take seconds to find out.
QRegularExpression compile(QString pattern)
{
    pattern.replace("<name>", R"((<han>++\p{Nd}++<han>++|<han>{2,}+))")
        .replace("<tax>", "([0-9A-Z]{18})")
        .replace("<part>", "([^<white>:：]*+)")
        .replace("<han>", R"([\x{4e00}-\x{9fa5}（）()])")
        .replace("<blanks>", "[<white>]*+")
        .replace("<white>", R"(\t-\r\x1c-\x1f\x85\p{Z})")
        .replace("<colon>", "[:：]");
    return QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption);
}

/// Name, tax number, and two or four parts that make up the address and the bank.
std::optional<BuyerDetails> read_by_position(const QString& text)
{
    static const QRegularExpression titled = compile(R"(\A(?>.*?<colon><name>)(?>.*?<colon><tax>))"
                                                     + QString("(?>.*?<colon><part>)").repeated(4));
    static const QRegularExpression untitled =
        compile("<name><blanks><colon>?<tax>" + QString("<blanks><colon>?<part>").repeated(4));

    const bool has_titles = text.count(':') >= 2 || text.count(u'：') >= 2;
    const QRegularExpressionMatch match = (has_titles ? titled : untitled).match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString first = match.captured(FirstPart);
    const QString second = match.captured(SecondPart);
    const QString rest = match.captured(ThirdPart) + match.captured(FourthPart);
    return BuyerDetails{.company_name = match.captured(Name),
                        .tax_number = match.captured(TaxNumber),
                        .address_phone = rest.isEmpty() ? first : first + second,
                        .bank_name_bank_number = rest.isEmpty() ? second : rest};
}

struct LabelledField
{
    QString BuyerDetails::*text;
    bool takes_many_lines;
    QStringList labels;

    bool answers_to(const QString& row_label) const
    {
        return std::any_of(labels.begin(), labels.end(), [&](const QString& label) {
            return label.contains(row_label) || row_label.contains(label);
        });
    }
};

/// A line goes to the first of these that is open and answers to its label.
const std::array<LabelledField, 4>& label_dict()
{
    static const std::array<LabelledField, 4> fields{{
        {&BuyerDetails::company_name,
         false,
         {"购方企业名称", "购方名称", "单位名称", "公司名称", "名称", "客户", "购货方", "抬头",
          "对方单位"}},
        {&BuyerDetails::tax_number,
         false,
         {"纳税人识别号", "购方税号", "识别号", "税号", "身份证"}},
        {&BuyerDetails::address_phone, true, {"购方地址电话", "地址电话", "地址"}},
        {&BuyerDetails::bank_name_bank_number,
         true,
         {"购方银行账号", "账户", "开户行", "银行账号"}},
    }};
    return fields;
}

void read_labelled_line(BuyerDetails& buyer, const QString& line)
{
    static const QRegularExpression digits(R"(\A\p{Nd}+\z)");
    const QStringList parts = line.split(line.contains(':') ? ":" : "：");
    if (parts.size() != 2)
        return;
    const QString& content = parts.back();
    for (const LabelledField& field : label_dict()) {
        QString& text = buyer.*field.text;
        if ((field.takes_many_lines || text.isEmpty()) && field.answers_to(parts.front())) {
            // A phone or account number follows the address or the bank, whichever came first.
            text = content.contains(digits) ? text + content : content + text;
            return;
        }
    }
}

BuyerDetails read_by_labels(const QString& text)
{
    BuyerDetails buyer;
    for (const QString& line : text.split('\n'))
        read_labelled_line(buyer, strip(line));
    for (const LabelledField& field : label_dict())
        buyer.*field.text = strip(buyer.*field.text).remove('\t');
    if (buyer.company_name.isEmpty() && buyer.tax_number.isEmpty())
        throw Refusal("未匹配到数据，请手动添加。");
    return buyer;
}

/// How much a text looks like an address, in tenths.
int address_point(const QString& text)
{
    constexpr std::array labels{"区", "路", "号", "栋", "单元", "层", "室"};
    const auto found = std::count_if(labels.begin(), labels.end(),
                                     [&](const char* label) { return text.contains(label); });
    return qRound(10.0 * found / labels.size());
}

/// How much a text looks like a bank, in tenths.
int bank_point(const QString& text)
{
    const bool names_branch = text.contains("支行") || text.contains("分行");
    return (text.contains("银行") ? 6 : 0) + (names_branch ? 3 : 0);
}

void sort_address_and_bank(BuyerDetails& buyer)
{
    const QString address = buyer.address_phone;
    const QString bank = buyer.bank_name_bank_number;
    if (bank_point(address) > address_point(address)) {
        buyer.bank_name_bank_number = address;
        buyer.address_phone.clear();
    }
    // "账号" alone makes a bank text look like an address, so it never displaces one.
    if (address_point(bank) > bank_point(bank) && buyer.address_phone.isEmpty())
        buyer.address_phone = bank;
}

} // namespace

BuyerDetails parse_buyer(const QString& pasted)
{
    if (character_count(pasted) > max_paste_length)
        throw Refusal("内容长度过长，请手动添加。");
    static const QRegularExpression branch_number =
        compile(R"(开户行号<colon>?<blanks>\p{Nd}{12})");
    const QString text = strip(pasted).remove(' ').remove(branch_number);

    const std::optional<BuyerDetails> by_position = read_by_position(text);
    BuyerDetails buyer = by_position ? *by_position : read_by_labels(text);
    sort_address_and_bank(buyer);
    for (const LabelledField& field : label_dict())
        buyer.*field.text = replace_special_word(buyer.*field.text);
    return buyer;
}

} // namespace velmo
