#include <gtest/gtest.h>

#include "platform/linux/KeyPair.h"

#include <utility>

using namespace zanth2d;

namespace {

std::int32_t keyFor(char16_t c)
{
    return qtKeyForCharacters(std::u16string(1, c));
}

} // namespace

TEST(KeyTable, holdsFiftyNineRowsInStrictlyAscendingCharacterOrder)
{
    std::size_t size = 0;
    const KeyPair* entries = keyPairEntries(&size);
    ASSERT_EQ(59u, size);
    for (std::size_t i = 1; i < size; ++i) {
        EXPECT_LT(entries[i - 1].character, entries[i].character) << "row " << i;
    }
}

TEST(KeyTable, mapsEachCharacterToItsKey)
{
    // clang-format off
    const std::pair<char16_t, std::int32_t> rows[] = {
        // Editing and control characters.
        {3, 0x01000005}, {8, 0x01000003}, {9, 0x01000001}, {10, 0x01000004}, {13, 0x01000004},
        {25, 0x01000002}, {27, 0x01000000}, {127, 0x01000003},
        // The ends of the private range, and gaps in it, which are their own key.
        {0xF700, 0x01000013}, {0xF728, 0x01000007}, {0xF731, 0x0100000A}, {0xF746, 0x01000058},
        {0xF72A, 0xF72A}, {0xF732, 0xF732},
        // A lower-case letter gives the upper-case key; upper-case letters, digits and space stay.
        {u'a', 0x41}, {u'z', 0x5A}, {u'\u00e9', 0xC9}, {u'A', 0x41}, {u'1', 0x31}, {u' ', 0x20},
    };
    // clang-format on
    for (const auto& [character, key] : rows)
        EXPECT_EQ(key, keyFor(character)) << "character " << std::hex << int(character);
}

TEST(KeyTable, mapsAllThirtyFiveFunctionKeys)
{
    for (int n = 1; n <= 35; ++n) {
        EXPECT_EQ(0x01000030 + n - 1, keyFor(static_cast<char16_t>(0xF704 + n - 1))) << "F" << n;
    }
}

TEST(KeyMapping, moreThanOneUnitIsUnknownKey)
{
    EXPECT_EQ(kZTUnknownQtKey, qtKeyForCharacters(u"ab"));
    EXPECT_EQ(kZTUnknownQtKey, qtKeyForCharacters(std::u16string{0xD83D, 0xDE00}));
}
