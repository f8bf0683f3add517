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
    const auto file = read_business_file(res_file, "RESPONSE_COMMON_FPKJ");
    if (!file)
        return std::nullopt;
    const XmlDocument::Element response = file->content();
    if (response.child_text("RETURNCODE") != issued_code)
        return std::nullopt;

    const XmlValue code = response.child_text("FP_DM");
    const XmlValue number = response.child_text("FP_HM");
    const auto date = normal_date(response.child_text("KPRQ").value_or(""));
    if (!code || !number || !date)
        return std::nullopt;

    QString fpqqlsh = response.child_text("FPQQLSH").value_or("");
    if (fpqqlsh.isEmpty())
        fpqqlsh = *code + *number;
    if (character_count(fpqqlsh) < shortest_serial_number)
        return std::nullopt;

    return IssuedInvoice{.fpqqlsh = fpqqlsh,
                         .invoice_code = *code,
                         .invoice_number = *number,
                         .open_date = *date,
                         .machine_number = response.child_text("JQBH"),
                         .cipher_text = response.child_text("FP_MW"),
                         .check_code = response.child_text("JYM"),
                         .comment = response.child_text("BZ")};
}

} // namespace velmo
