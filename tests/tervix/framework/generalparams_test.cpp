/*
 * Checks a collection of named, typed parameters whose values are held as text. Insert adds an
 * entry only under a new name, and the setters replace the value of an existing entry but not its
 * type. The getters answer false, 0 or an empty text when the name is missing or the type does not
 * fit, so the type given first decides which getter can read an entry later.
 */
#include "tervix/framework/services/generalparams.h"

#include <gtest/gtest.h>

namespace {

// Among the values of type 5, "true" passes in each letter case tried, and so do "01" and "1x",
// which begin with the number 1; "2" and "truex" do not.
TEST(GeneralParameters, GetBoolNeedsTheBooleanTypeAndATrueValue) {
    const struct {
        int type;
        const char* value;
        bool expected;
    } cases[] = {
        {5, "TRUE", true}, {5, "True", true}, {5, "true", true}, {5, "1", true},  {5, "01", true},
        {5, "1x", true},   {5, "yes", false}, {5, "2", false},   {5, "", false},  {5, "false", false},
        {5, "truex", false}, {1, "1", false}, {2, "true", false}, {0, "true", false},
    };
    for (const auto& c : cases) {
        GeneralParameters map;
        map.Insert(GeneralParameter(c.type, "p", c.value));
        EXPECT_EQ(map.GetBool("p"), c.expected) << c.type << " " << c.value;
    }
}

TEST(GeneralParameters, GettersByType) {
    GeneralParameters map;
    map.Insert(GeneralParameter(GeneralParameter::typeInt, "n", "42abc"));
    map.Insert(GeneralParameter(GeneralParameter::typeText, "t", "szöveg"_a));
    map.Insert(GeneralParameter(GeneralParameter::typeBool, "b", "true"));
    EXPECT_EQ(map.GetInt("n"), 42);
    EXPECT_EQ(map.GetInt("t"), 0);
    EXPECT_EQ(map.GetInt("missing"), 0);
    EXPECT_EQ(map.GetText("t"), "szöveg"_a);
    EXPECT_EQ(map.GetText("n"), "");
    EXPECT_EQ(map.GetText("missing"), "");  // also right after another text was read
    EXPECT_TRUE(map.GetBool("b"));
    EXPECT_FALSE(map.GetBool("B"));  // names keep their letter case
}

TEST(GeneralParameters, InsertKeepsAnExistingParameter) {
    GeneralParameters map;
    map.Insert(GeneralParameter(1, "n", "1"));
    map.Insert(GeneralParameter(2, "n", "other"));
    GeneralParameter p;
    ASSERT_TRUE(map.Find("n", p));
    EXPECT_EQ(p.Type, 1);
    EXPECT_EQ(p.Value, "1");
    EXPECT_FALSE(map.Find("m", p));
    EXPECT_EQ(p.Value, "1");  // untouched by a failed find
}

TEST(GeneralParameters, SettersKeepTheTypeOfAnExistingParameter) {
    GeneralParameters map;
    map.Insert(GeneralParameter(1, "n", "1"));
    EXPECT_TRUE(map.SetBool("n", true));
    // GetBool answers false right after true was set, because the entry still has type 1 and not
    // the boolean type.
    EXPECT_FALSE(map.GetBool("n"));
    EXPECT_EQ(map.GetInt("n"), 0);

    EXPECT_EQ(map.SetInt("n", 42), 42);
    GeneralParameter p;
    ASSERT_TRUE(map.Find("n", p));
    EXPECT_EQ(p.Value, "42");
    EXPECT_EQ(p.Type, 1);

    map.SetText("n", "x");
    ASSERT_TRUE(map.Find("n", p));
    EXPECT_EQ(p.Type, 1);
    EXPECT_EQ(map.GetText("n"), "");
}

TEST(GeneralParameters, SettersAddMissingParametersWithTheirType) {
    GeneralParameters map;
    map.SetBool("b", false);
    map.SetInt("i", -7);
    map.SetText("t", "abc");
    GeneralParameter p;
    ASSERT_TRUE(map.Find("b", p));
    EXPECT_EQ(p.Type, GeneralParameter::typeBool);
    EXPECT_EQ(p.Value, "false");
    EXPECT_EQ(p.Name, "b");
    EXPECT_EQ(map.GetInt("i"), -7);
    EXPECT_EQ(map.GetText("t"), "abc");
    map.SetBool("b", true);
    EXPECT_TRUE(map.GetBool("b"));
    // The second SetBool changed "b" in place, so the three names still give 3.
    EXPECT_EQ(map.Count(), 3);
}

}  // namespace
