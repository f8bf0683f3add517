/*
 * Runs goods lists through add_bz, which fills in document numbers and shares remarks, and
 * compares the fields named in each expected text. A line without a buyer or number continues the
 * document above it, until a new buyer or number begins another.
 */
#include "pipeline/arithmetic/fapiao.h"
#include "support/line_text.h"
#include "support/testing.h"

namespace velmo::fapiao {
namespace {

void check(std::initializer_list<std::pair<QString, QString>> cases)
{
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(written_like(expected, add_bz(stored_lines(given))), expected) << given;
}

// The next number is one more than the last numeric one, so 007 is followed by 8; after SO-1 the
// count starts at 1.
TEST(AddBz, ANewBuyerStartsANewDocument)
{
    check({
        {"", ""},
        {"gfmc=A | gfmc=A | gfmc=B | gfmc=B | gfmc=A", "djh=1 | djh=1 | djh=2 | djh=2 | djh=3"},
        {"gfmc=A djh=5 | gfmc=B djh=9 | gfmc=B", "djh=5 | djh=9 | djh=9"},
        {"gfmc=A | gfmc=B | gfmc=C djh=2", "djh=1 | djh=2 | djh=3"},
        {"gfmc=A djh=007 | gfmc=B", "djh=007 | djh=8"},
        {"gfmc=A djh=20250101000000000099 | gfmc=B", "id=1 | djh=20250101000000000100"},
        {"gfmc=A djh=SO-1 | gfmc=B | gfmc=C", "djh=SO-1 | djh=1 | djh=2"},
        {"gfmc= | gfmc=A gfsh=91 | gfmc=", "gfmc= djh=1 | djh=2 | gfmc=A gfsh= djh=2"},
    });
}

// B moves from 1 to 2 because A has 1, and the lines directly after it that say 1 move along with
// it.
TEST(AddBz, ARenumberedDocumentStaysTogether)
{
    check({
        {"gfmc=A djh=1 | gfmc=B djh=1 | djh= | djh=1 | djh=5 | djh=1",
         "djh=1 | djh=2 | djh=2 | djh=2 | djh=5 | djh=1"},
        {"gfmc=A djh=1 | gfmc=B djh=1 | gfmc=C djh=1", "djh=1 | djh=2 | djh=1"},
        {"gfmc=A djh=7 | gfmc=B djh=7 bz=x | djh=8 bz=y", "djh=7 | djh=8 bz=x;y | djh=8 bz=x;y"},
    });
}

// A remark repeated on the very next line is joined once; the blank line in between makes R1
// appear twice.
TEST(AddBz, EachDocumentSharesItsOwnRemarks)
{
    check({
        {"bz=R1 | bz= | bz=R1 | bz=R2 | bz=R2", "bz=R1;R1;R2 | id=2 | id=3 | id=4 | bz=R1;R1;R2"},
        {"bz= | bz=R2", "bz=R2 | bz=R2"},
        {"gfmc=A djh=1 bz=ra | gfmc=B djh=2 bz=rb | gfmc=C djh=1 bz=rc", "bz=ra | bz=rb | bz=rc"},
    });
}

} // namespace
} // namespace velmo::fapiao
