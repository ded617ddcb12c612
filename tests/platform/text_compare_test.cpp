/*
 * Checks the case-blind substring search and the case-blind comparison with small literal inputs,
 * relying only on the sign of the comparison's result.
 */
#include <gtest/gtest.h>

#include "platform/text_compare.h"

TEST(TextCompare, ContainsFindsThePatternAnywhereWithoutCase) {
    struct Case {
        const char* text;
        const char* pattern;
        bool found;
    };
    // In "ddispl" the match begun at the first d fails at the second, so the search has to start
    // again from there. An empty pattern is found in any text.
    for (const Case& c : {Case{"Nodal Displacement", "displ", true}, Case{"DISPLACEMENT", "displ", true},
                          Case{"x displ", "DISPL", true},          // ends at the text's last character
                          Case{"Displ", "displ", true},            // the whole text
                          Case{"Velocity", "displ", false}, Case{"disp", "displ", false},
                          Case{"dis pl", "displ", false}, Case{"ddispl", "displ", true},
                          Case{"", "displ", false}, Case{"any", "", true}}) {
        EXPECT_EQ(containsTextNoCase(c.text, c.pattern), c.found) << c.text << " / " << c.pattern;
    }
}

TEST(TextCompare, CompareOrdersWithoutCase) {
    EXPECT_EQ(compareTextNoCase("None", "NONE"), 0);
    EXPECT_LT(compareTextNoCase("abc", "ABD"), 0);
    EXPECT_GT(compareTextNoCase("b", "A"), 0);
    // A text that is the beginning of a longer one sorts before it.
    EXPECT_LT(compareTextNoCase("ab", "abc"), 0);
}
