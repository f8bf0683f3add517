#include "einvoice/response_reader.h"

#include "core/text.h"

#include <QRegularExpression>

namespace velmo {

namespace {

constexpr auto issued_code = "0000";
constexpr int shortest_serial_number = 19;
constexpr int date_length = 8;
constexpr int date_and_time_length = 14;

std::optional<QString> normal_date(const QString& text)
{
    static const QRegularExpression written_out(R"(\A(\d{4})年(\d{2})月(\d{2})日\z)",
                                                QRegularExpression::UseUnicodePropertiesOption);
    const int length = character_count(text);
    if (length == date_length || length == date_and_time_length)
        return first_characters(text, date_length);
    if (const auto match = written_out.match(text); match.hasMatch())
        return match.captured(1) + match.captured(2) + match.captured(3);
    return std::nullopt;
}

} // namespace

std::optional<IssuedInvoice> parse_res_file(const QString& res_file)
{
    const auto response = read_business_file(res_file, "RESPONSE_COMMON_FPKJ");
    if (!response || response->value("RETURNCODE") != issued_code)
        return std::nullopt;

    const XmlValue code = response->value("FP_DM");
    const XmlValue number = response->value("FP_HM");
    const auto date = normal_date(response->value("KPRQ").value_or(""));
    if (!code || !number || !date)
        return std::nullopt;

    QString fpqqlsh = response->value("FPQQLSH").value_or("");
    if (fpqqlsh.isEmpty())
        fpqqlsh = *code + *number;
    if (character_count(fpqqlsh) < shortest_serial_number)
        return std::nullopt;

    return IssuedInvoice{.fpqqlsh = fpqqlsh,
                         .invoice_code = *code,
                         .invoice_number = *number,
                         .open_date = *date,
                         .machine_number = response->value("JQBH"),
                         .cipher_text = response->value("FP_MW"),
                         .check_code = response->value("JYM"),
                         .comment = response->value("BZ")};
}

} // namespace velmo
