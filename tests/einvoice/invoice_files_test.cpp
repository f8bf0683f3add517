/*
 * Checks how a result is matched to its request by serial number and file name, and how both files
 * are brought back from history. The lookups run mostly on plain lists of paths, the restoring on
 * real files.
 */
#include "core/files.h"
#include "einvoice/invoice_files.h"
#include "einvoice/samples.h"
#include "support/testing.h"

#include <QDir>

namespace velmo {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(InvoiceFiles, RequestIsFoundByItsWholeSerialNumber)
{
    // SO20241 is also the beginning of SO202410, so a comparison by prefix would pick the wrong
    // request.
    EXPECT_EQ(find_request({"a/SO202410-甲.xml", "a/b/SO20241-乙.xml"}, "SO20241"),
              "a/b/SO20241-乙.xml");
    EXPECT_EQ(find_request({"a/SO202410-甲.xml"}, "SO20241"), std::nullopt);

    const SampleInvoice sample(1, "甲");
    // This name also starts with the serial and a hyphen, so the name alone cannot decide; the
    // serial inside the file differs.
    const QString other = "备份文件/" + sample.serial + "-2-甲.xml";
    write_text(other, QString(sample.request).replace(sample.serial, sample.serial + "-2"));
    write_text(sample.request_path, sample.request);
    EXPECT_EQ(find_request({other, sample.request_path}, sample.serial), sample.request_path);
}

// Without a sure match nothing is returned, as S1-结果 could belong to several requests. S20-结果 fits
// only one, so its differing name does no harm.
TEST(InvoiceFiles, FailedResultTakesOnlyARequestThatIsSurelyItsOwn)
{
    const QStringList requests{"a/S1-2-甲.xml", "a/S1-甲.xml", "a/S1-甲乙.xml", "a/S20-丙.xml"};
    const std::vector<std::pair<QString, std::optional<QString>>> cases{
        {"b/S1-甲_开票结果.txt", "a/S1-甲.xml"}, {"b/S1-甲乙_开票结果.txt", "a/S1-甲乙.xml"},
        {"b/S1-2-甲.xml", "a/S1-2-甲.xml"},      {"b/S20-结果.txt", "a/S20-丙.xml"},
        {"b/S1-结果.txt", std::nullopt},         {"b/S2-结果.txt", std::nullopt},
        {"b/-结果.txt", std::nullopt},           {"b/S20.txt", std::nullopt},
    };
    for (const auto& [result, request] : cases)
        EXPECT_EQ(find_failed_request(requests, result), request) << result;
}

TEST(InvoiceFiles, RestoreMovesBothFilesOrNeither)
{
    const SampleInvoice sample(1, "甲");
    // The successful result lies in a subfolder beside a failed .txt one, and only the successful
    // one is to return.
    const QString old_result = "历史回写文件/2021/" + sample.serial + "-甲_2.xml";
    write_text("历史回写文件/" + sample.serial + "-甲_1.txt", "开具失败");
    write_text(old_result, sample.response);
    write_text("历史" + sample.request_path, sample.request);

    // The result must not move either, since it would then wait without its request.
    ensure_folder(sample.request_path); // a folder is in the request's way
    EXPECT_THROW(restore_from_history(sample.serial), Error);
    EXPECT_TRUE(QFile::exists(old_result));
    EXPECT_THAT(names_in("回写文件"), IsEmpty());

    QDir("备份文件").removeRecursively();
    restore_from_history(sample.serial);
    EXPECT_THAT(names_in("回写文件"), ElementsAre(sample.serial + "-甲_2.xml"));
    EXPECT_THAT(names_in("备份文件"), ElementsAre(sample.serial + "-甲.xml"));
    EXPECT_THAT(names_in("历史备份文件"), IsEmpty());
}

} // namespace
} // namespace velmo
