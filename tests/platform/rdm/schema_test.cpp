// The schema file format.
#include <gtest/gtest.h>

#include <string>

#include "platform/rdm/schema.h"
#include "rdm_fixture.h"

namespace {

// Checks the text form of a database schema against the structures built from it. The tests hand
// text or a file path to the parser and then look up records, fields and sets by number, or expect
// a SchemaError. The accepted texts cover keys, compound keys, sorted sets, arrays and unused
// field numbers; the refused ones also pin the line the error reports. The tests share no state,
// so they can run in any order.
TEST(RdmSchema, ParsesRecordsKeysAndSets) {
    rdm::Schema s = rdm::ParseSchema(rdmtest::kShopSchema);
    EXPECT_EQ(s.name, "shop");
    ASSERT_EQ(s.records.size(), 3u);
    const rdm::Record* item = s.record(10000);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->size, 64);
    const rdm::Field* price = s.field(2);
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->type, rdm::FieldType::Double);
    // 30 is no multiple of 8, so a double stays at the offset the schema states and is not moved
    // to an aligned one.
    EXPECT_EQ(price->offset, 30);
    EXPECT_EQ(price->key, rdm::KeyKind::Duplicates);
    const rdm::Field* grpname = s.field(5);
    // The pointer is tested first, so a missing field fails here instead of being dereferenced.
    ASSERT_TRUE(grpname && grpname->compound);
    EXPECT_EQ(grpname->size, 23);
    ASSERT_EQ(grpname->parts.size(), 2u);
    EXPECT_EQ(grpname->parts[0].findex, 4);
    EXPECT_FALSE(grpname->parts[0].desc);
    EXPECT_TRUE(grpname->parts[1].desc);
    const rdm::Field* alias = s.field(6);
    EXPECT_TRUE(alias->optional);
    EXPECT_EQ(alias->key, rdm::KeyKind::Unique);
    // A field number is the record's index times 1000 plus the field's index: 1000 is field 0 of
    // record 1.
    EXPECT_EQ(s.field(1000)->number, 1000);
    // The lookup by name ignores case: the field is spelled qty in the schema.
    EXPECT_EQ(s.record(10002)->fieldByName("QTY")->offset, 4);

    const rdm::SetDef* sorted = s.set(20002);
    ASSERT_NE(sorted, nullptr);
    EXPECT_EQ(sorted->order, rdm::SetOrder::Sorted);
    ASSERT_EQ(sorted->sortParts.size(), 2u);
    EXPECT_EQ(sorted->sortParts[0].field, "qty");
    EXPECT_TRUE(sorted->sortParts[0].desc);
    // Owner and members hold plain record indexes, 1 and 2, while the lookup by number takes 10001
    // and 10002.
    EXPECT_EQ(sorted->owner, 1);
    EXPECT_EQ(sorted->members, std::vector<int>{2});
    EXPECT_TRUE(s.set(20004)->systemOwned());
    EXPECT_EQ(s.set(20005), nullptr);
    // Three records have the numbers 10000 to 10002, so 10003 is the first one past the end.
    EXPECT_EQ(s.record(10003), nullptr);
}

TEST(RdmSchema, ArraysGapsAndComments) {
    // The stated size covers the whole array: long[3] takes 3 * 4 = 12 bytes and double[2] takes 2
    // * 8 = 16. The last field ends at 32 + 8 = 40, exactly the record's size, which is still
    // accepted.
    rdm::Schema s = rdm::ParseSchema(
        "# leading comment\n\n"
        "DATABASE arr   # the name\n"
        "record r 0 40\n"
        "  field 0 vals long[3] 0 12\n"
        "  field 4 tail double[2] 16 16 key\n"   // fields 1 to 3 are not addressed
        "  field 5 raw binary 32 8\n"
        "end\n"
        "set later 0 system last r\n");
    const rdm::Field* vals = s.field(0);
    EXPECT_EQ(vals->count, 3);
    EXPECT_EQ(s.field(4)->count, 2);
    // A skipped index answers null, although fields with higher indexes exist.
    EXPECT_EQ(s.field(1), nullptr);
    EXPECT_EQ(s.field(5)->type, rdm::FieldType::Binary);
}

TEST(RdmSchema, BadTextsNameTheLine) {
    const std::string head = "database d\nrecord r 0 10\n";
    struct Case {
        std::string text;
        // The line expected in the error, counted from 1.
        int line;
    } cases[] = {
        {"record r 0 10\nend\n", 1},                                             // no database line
        {head + "  field 0 a chars 0 4\nend\n", 3},                              // unknown type
        {head + "  field 0 a char 8 4\nend\n", 3},                               // past the record
        {head + "  field 0 a long 0 2\nend\n", 3},                               // size of the type
        {head + "  field 0 a char 2147483647 4\nend\n", 3},                      // offset + size wraps
        {head + "  field 0 a long[1073741825] 0 4\nend\n", 3},                   // count * 4 wraps
        {head + "  field 0 a long 0 4\n  field 0 b long 4 4\nend\n", 4},         // index twice
        {head + "  field 0 a long 0 4 key extra\nend\n", 3},
        {head + "  compound 1 c key missing\nend\n", 3},                         // unknown part
        {head + "  compound 1 c key\nend\n", 3},                                 // no parts
        {head + "  field 0 a long 0 4\n", 2},                                    // no end
        {"database d\nrecord r 1 10\nend\n", 2},                                 // index out of order
        {head + "end\nset s 0 r sideways r\n", 4},                               // order
        {head + "end\nset s 0 r last nobody\n", 4},                              // member
        {head + "  field 0 a long 0 4\nend\nrecord q 1 8\n  field 0 a short 0 2\nend\n"
                "set s 0 system sorted:a r q\n", 8},                              // sort field types differ
        {head + "end\nset s 0 system sorted:zz r\n", 4},
        {head + "frobnicate\n", 3},
        {"database d\nrecord r 0 2000\n  field 0 a char 0 1500 key\nend\n", 4},   // key too long
        {"database d\nrecord r 0 2000\n  field 0 a char 0 600\n  compound 1 k key a a\nend\n", 4},   // parts too long
        {"database d\nrecord r 0 2147483647\n  field 0 a char 0 2147483647\n  compound 1 k key a a\nend\n",
         4},                                                                      // the parts' sum wraps
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            rdm::ParseSchema(c.text);
            // Reached only when the parser returns without throwing; the failure is not fatal, so
            // the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const rdm::SchemaError& e) {
            EXPECT_EQ(e.line(), c.line) << e.what();
        }
    }
    EXPECT_THROW(rdm::LoadSchemaFile("/nonexistent/x.dbd"), rdm::SchemaError);
}

// Schema files that made the reader fail: each is refused.
TEST(RdmSchema, RefusesTheRegressionFiles) {
    for (const char* name : {"dbd_compound_overflow.dbd"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(rdm::LoadSchemaFile(std::string(TERVIX_TEST_DATA) + "/data/regress/" + name), rdm::SchemaError);
    }
}

}  // namespace
