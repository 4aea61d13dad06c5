/*
 * Checks the text helpers for trimming, splitting, joining, replacing and comparing, mainly at
 * their edges: empty text, empty delimiters and affixes longer than the text.
 */
#include <gtest/gtest.h>

#include "core/Strings.h"

namespace {

using Pieces = std::vector<std::string>;

TEST(Strings, TrimRemovesOnlyAsciiBlanksAtTheEnds) {
    EXPECT_EQ(strings::trim(" \t dad:hi there \r\n"), "dad:hi there");
    EXPECT_EQ(strings::trim("\r\n"), "");
    EXPECT_EQ(strings::trim("\v x \f"), "\v x \f"); // only space, tab, CR and LF count
    EXPECT_EQ(strings::trimLeft("  a  "), "a  ");
    EXPECT_EQ(strings::trimRight("  a  "), "  a");
}

// There is one piece more than there are delimiters, so a trailing newline leaves an empty last
// piece and empty text gives one empty piece. An empty delimiter cuts the text into single
// characters instead.
TEST(Strings, SplitKeepsEmptyPieces) {
    const struct {
        const char* text;
        const char* delimiter;
        Pieces pieces;
    } cases[] = {
        {"bopeebo:bf:1", ":", {"bopeebo", "bf", "1"}},
        {"a\n\nb\n", "\n", {"a", "", "b", ""}},
        {"", ",", {""}},
        {"line one--line two", "--", {"line one", "line two"}},
        {"abc", "", {"a", "b", "c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strings::split(c.text, c.delimiter), c.pieces) << c.text;
    EXPECT_EQ(strings::join({"a", "", "b"}, ", "), "a, , b");
}

TEST(Strings, ReplaceChangesEveryOccurrenceOnce) {
    EXPECT_EQ(strings::replace("Dad Battle Two", " ", "-"), "Dad-Battle-Two");
    // Inserted text is not searched again: three letters become six, where a rescan would go on
    // forever.
    EXPECT_EQ(strings::replace("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(strings::replace("abc", "", "x"), "abc");
    EXPECT_EQ(strings::replace("a b", "zz", "y"), "a b");
}

TEST(Strings, AffixesAndCase) {
    EXPECT_TRUE(strings::startsWith("sing LEFT", "sing"));
    EXPECT_FALSE(strings::startsWith("si", "sing"));
    EXPECT_TRUE(strings::endsWith("chart.json", ".json"));
    EXPECT_FALSE(strings::endsWith("json", ".json"));
    EXPECT_TRUE(strings::endsWith("x", ""));
    // Only ASCII letters change case, so the bytes of é pass through untouched.
    EXPECT_EQ(strings::toUpper("numpadFour é"), "NUMPADFOUR é");
    EXPECT_EQ(strings::toLower("Dad-Battle"), "dad-battle");
    EXPECT_TRUE(strings::equalsIgnoreCase("Song.SM", "song.sm"));
    EXPECT_FALSE(strings::equalsIgnoreCase("song", "songs"));
}

} // namespace
