/*
 * Checks that a shortcut needs an existing folder, is written once and has its path escaped.
 */
#include "app/shortcut.h"
#include "core/files.h"
#include "support/testing.h"

#include <QFile>

namespace velmo {
namespace {

TEST(Shortcut, IsMadeOnceAndQuotesThePath)
{
    create_shortcut("桌面", "/opt/velmo");
    EXPECT_FALSE(QFile::exists("桌面"));

    ensure_folder("桌面");
    create_shortcut("桌面", "/开票 100%/$a/velmo");
    create_shortcut("桌面", "/elsewhere/velmo");
    // The percent sign is doubled and the dollar gets two backslashes.
    EXPECT_THAT(read_bytes("桌面/Velmo.desktop"), HasText(R"(Exec="/开票 100%%/\\$a/velmo")"));
}

} // namespace
} // namespace velmo
