/*
 * Pins the text that the exception classes report: caption, message and, for ExCommunication, a
 * code are joined by line feeds into one string, which FullText and what both return. The tests
 * build exceptions directly, catch them through a base class, or copy one that carries details.
 */
#include "tervix/framework/services/exexception.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The line feed depends on the message alone: "A" with an empty message gives no trailing one,
// while an empty caption with "B" still gives "\nB". Null pointers count as empty texts.
TEST(ExException, FullTextJoinsCaptionAndMessage) {
    const struct {
        const char* caption;
        const char* message;
        const char* full;
    } cases[] = {
        {"A", "B", "A\nB"},
        {"A", "", "A"},
        {"", "B", "\nB"},
        {"", "", ""},
        {nullptr, nullptr, ""},
        {"Multi", "line\ntext", "Multi\nline\ntext"},
    };
    for (const auto& c : cases) {
        const ExException e(c.caption, c.message);
        EXPECT_EQ(e.FullText(), c.full);
        EXPECT_STREQ(e.what(), c.full);
        EXPECT_EQ(e.Caption(), c.caption ? c.caption : "");
        EXPECT_EQ(e.Message(), c.message ? c.message : "");
    }
}

TEST(ExCommunication, FullTextCarriesTheCode) {
    EXPECT_EQ(ExCommunication("A", "B", 42).FullText(), "A\nB\nExCommunication: 42");
    EXPECT_EQ(ExCommunication("A", "", -5).FullText(), "A\nExCommunication: -5");
    EXPECT_EQ(ExCommunication("A", "B", 7).Code(), 7);
}

TEST(ExException, CaughtByBaseGivesTheDerivedText) {
    try {
        throw ExCommunication("Kapcsolat", "szerver", 3);
    } catch (const ExException& e) {
        EXPECT_STREQ(e.what(), "Kapcsolat\nszerver\nExCommunication: 3");
    }
    try {
        throw ExApplication("Indítás"_a, "nincs szerver");
    } catch (const std::logic_error& e) {
        // The caption was made with _a, so the expected bytes need _cp; a plain literal would be
        // UTF-8.
        EXPECT_EQ(std::string(e.what()), std::string("Indítás"_cp) + "\nnincs szerver");
    }
}

TEST(ExApplication, CopyKeepsCaptionAndMessageButNotDetails) {
    ExApplication e("A", "B");
    e.AddDetail("d1");
    e.AddDetail("d2");
    ASSERT_EQ(e.Details().size(), 2u);
    const ExApplication copy(e);
    EXPECT_EQ(copy.FullText(), "A\nB");
    EXPECT_TRUE(copy.Details().empty());
}

}  // namespace
