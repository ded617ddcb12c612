/*
 * Checks how a set gets a name from a prefix and number that no other name begins with, and how
 * names are cut to their buffers. The existing names sit in one shared vector that
 * chooseUniqueSetName reads through nameAt, so a test must fill it before passing a nonzero count.
 */
#include <gtest/gtest.h>

#include "attributes/records/set_names.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> names;

// Null marks the entry whose address is self, so the set being named is passed over; a null self
// leaves every name in play.
const char* nameAt(int32_t index, const void* self) {
    return self == &names[index] ? nullptr : names[index].c_str();
}

std::string chooseAmong(std::vector<std::string> others, const char* prefix, int32_t number) {
    names = std::move(others);
    char name[64];
    chooseUniqueSetName(name, sizeof name, prefix, number, (int32_t)names.size(), nameAt, nullptr);
    return name;
}

// A candidate is refused while another name begins with it, so the letters step on.
TEST(SetNames, FirstCandidateThatNoOtherNameBeginsWith) {
    struct Case {
        std::vector<std::string> others;
        const char* prefix;
        int32_t number;
        const char* expected;
    };
    const Case cases[] = {
        {{"P1", "P2", "P10"}, "P", 4, "P4"},
        {{"P1", "P2", "P10"}, "P", 1, "P1A"},   // P10 begins with P1
        {{"B1", "B4", "B4A"}, "B", 4, "B4B"},
        {{"B22"}, "B", 2, "B2A"},
        {{"L1", "L12"}, "L", 1, "L1A"},
        {{"X13"}, "X", 3, "X3"},                // only a name that begins with the candidate counts
        {{}, "L", 1, "L1"},
    };
    for (const Case& c : cases) EXPECT_EQ(chooseAmong(c.others, c.prefix, c.number), c.expected) << c.expected;
}

// The candidates are P5 itself and P5A to P5Z, 1 + 26 = 27.
TEST(SetNames, AllTwentySevenTakenGiveNoName) {
    std::vector<std::string> others = {"P5"};
    for (char letter = 'A'; letter <= 'Z'; ++letter) others.push_back(std::string("P5") + letter);
    EXPECT_EQ(chooseAmong(others, "P", 5), "NoName");
    others.pop_back();   // P5Z free again
    EXPECT_EQ(chooseAmong(others, "P", 5), "P5Z");
}

TEST(SetNames, TheSetBeingNamedDoesNotRefuseItsOwnName) {
    names = {"B1", "B2"};
    char name[64];
    chooseUniqueSetName(name, sizeof name, "B", 2, 2, nameAt, &names[1]);
    EXPECT_STREQ(name, "B2");
}

TEST(SetNames, CopiesAreCutToTheFieldAndNeverSplitACharacter) {
    char field[8];
    // With no zero byte left in the field, the terminator found below must come from copySetName.
    std::memset(field, 'x', sizeof field);
    copySetName(field, sizeof field, "abcdefghij");
    EXPECT_STREQ(field, "abcdefg");
    copySetName(field, sizeof field, "abcdef\xC3\xA9z");   // the 2-byte e-acute would straddle the end
    EXPECT_STREQ(field, "abcdef");
    copySetName(field, sizeof field, nullptr);
    EXPECT_STREQ(field, "");
    // Room for four characters and the terminator, so L12345 becomes L123; the zero count keeps
    // names left by earlier tests out.
    char small[5];
    chooseUniqueSetName(small, sizeof small, "L", 12345, 0, nameAt, nullptr);
    EXPECT_STREQ(small, "L123");
}

}  // namespace
