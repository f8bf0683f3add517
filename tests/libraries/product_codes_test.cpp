/*
 * Checks the two operations that work on the codes of stored products: the repair, which brings
 * them to full length and compares them with the classification, and the batch, which gives one
 * code to chosen blank products. The tests insert rows with SQL, call the function on the shared
 * connection and read code and short name back in id order.
 */
#include "libraries/product_codes.h"
#include "library_support.h"

namespace velmo {
namespace {

class ProductCodes : public DatabaseTest
{
protected:
    ProductCodes()
    {
        // The code is listed twice, and here the first short name is the one that products get.
        run_sql("INSERT INTO spbmall(spbm, spbmjc) VALUES('1060105020000000000', '纸制品'), "
                "('1060105020000000000', '重复')");
    }

    static QStringList codes() { return query("SELECT spbm, spbmjc FROM spbm ORDER BY id"); }

    const QString paper = "1060105020000000000|纸制品";
    Database database;
};

TEST_F(ProductCodes, TheRepairKeepsOnlyListedCodesAtTheirFullLength)
{
    EXPECT_EQ(repair_products(database), RepairOutcome::NoProducts);
    // Nine digits are filled up to 19 and 23 are cut to 19, and blanks around a full code are
    // dropped. Row d has 18 digits behind a blank, 19 characters in all, and is cleared, not
    // filled up. A handwritten short name gives way to the listed one.
    run_sql(
        "INSERT INTO spbm(spmc, spbm, spbmjc) VALUES('a', '106010502', ''), "
        "('b', '10601050200000000001234', '手写'), ('c', ' 1060105020000000000　', NULL), "
        "('d', ' 106010502000000000', '手写'), ('e', '', ''), ('f', '  ', ''), ('g', NULL, '旧')");
    EXPECT_EQ(repair_products(database), RepairOutcome::Repaired);
    EXPECT_THAT(codes(), ElementsAre(paper, paper, paper, "NULL|NULL", "NULL|NULL", "NULL|NULL",
                                     "NULL|NULL"));
}

TEST_F(ProductCodes, WithoutAClassificationTheRepairClearsNothing)
{
    // The code is still filled up to 19 digits, but with nothing to compare it with, code and
    // short name stay.
    run_sql("DELETE FROM spbmall");
    run_sql("INSERT INTO spbm(spmc, spbm, spbmjc) VALUES('a', '106010502', '纸制品')");
    EXPECT_EQ(repair_products(database), RepairOutcome::NoClassification);
    EXPECT_THAT(codes(), ElementsAre(paper));
}

TEST_F(ProductCodes, ABatchCodesTheBlankProductsItIsGiven)
{
    run_sql("INSERT INTO spbm(spmc, spbm) VALUES('a', NULL), ('', '　'), ('c', '9'), ('d', ''), "
            "(' a', ''), (' f', '')");
    // Product 3 has a code, 4 is not in the list and 99 does not exist, so these are passed over.
    // The empty name and " a", which equals "a" without its blank, are reported but coded all the
    // same. The short names stay empty.
    EXPECT_THAT(code_blank_products(database, {1, 2, 3, 5, 6, 99}, "106010502"),
                ElementsAre("错误：当前商品名称:\"\"重复或空白。请修改或删除。", HasText("\"a\"")));
    const QString coded = "1060105020000000000|";
    EXPECT_THAT(codes(), ElementsAre(coded, coded, "9|", "|", coded, coded));
}

TEST_F(ProductCodes, ARefusedBatchChangesNothing)
{
    run_sql("INSERT INTO spbm(spmc) VALUES('a'), ('b')");
    const auto batch = [&](const QString& code) {
        return error_of([&] { code_blank_products(database, {1, 2}, code); });
    };
    // Too short, led by a blank, and 20 digits where 19 are the most.
    for (const char* code : {"9", " 106010502", "10601050200000000000"})
        EXPECT_EQ(batch(code), "商品编码填写错误。") << code;
    // The refusal meets the second product, so the update of the first has to be undone.
    refuse("UPDATE ON spbm WHEN old.id = 2");
    EXPECT_EQ(batch("106010502"), "refused");
    EXPECT_THAT(codes(), ElementsAre("|", "|"));
}

} // namespace
} // namespace velmo
