/*
 * Checks the text form of settings values by passing tables of input and expected output through
 * the escaping, list, number and colour functions. Text and lists are also read back after
 * writing, so that writer and reader stay in step. List entries are escaped before joining and
 * unescaped after splitting, which keeps a separator inside an entry from cutting it in two. The
 * number formatting test changes the process locale and puts it back.
 */
#include "logic/files/settings_io_format.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <string>
#include <vector>

namespace {

using namespace settingsfile;
using Entries = std::vector<std::string>;

// The two encodings differ only for a plain ";", which a text value keeps and a list entry must
// hide.
struct EscapeCase {
    std::string plain;
    std::string text;   // as a text value
    std::string entry;  // as a list entry
};

TEST(SettingsFormatTest, EscapesOnlyLineBreaksTagStartsAndSeparatorsAndReadsThemBack) {
    // A "%" stays bare unless it begins one of the codes %25, %3C, %3B, %0A or %0D in capitals, so
    // "%0.1f", "a%20b" and "%3c" pass unchanged. "%<" becomes "%%3C"; read from the left, "%%3" is
    // no code, so the first "%" stays and "%3C" turns back into "<".
    const std::vector<EscapeCase> cases = {
        {"plain name", "plain name", "plain name"},
        {"C:\\data\\run 1", "C:\\data\\run 1", "C:\\data\\run 1"},
        {"A&B 50% done", "A&B 50% done", "A&B 50% done"},
        {"%0.1f", "%0.1f", "%0.1f"},
        {"a%20b", "a%20b", "a%20b"},
        {"x<y", "x%3Cy", "x%3Cy"},
        {"a</copyfile>b", "a%3C/copyfile>b", "a%3C/copyfile>b"},
        {"a;b", "a;b", "a%3Bb"},
        {"two\nlines", "two%0Alines", "two%0Alines"},
        {"cr\rhere", "cr%0Dhere", "cr%0Dhere"},
        // A "%" that would read as a code is itself written as one.
        {"%3C", "%253C", "%253C"},
        {"%25", "%2525", "%2525"},
        {"%3B", "%253B", "%253B"},
        {"%%3C", "%%253C", "%%253C"},
        {"%<", "%%3C", "%%3C"},
        {"%0\n", "%0%0A", "%0%0A"},
        {"%3c", "%3c", "%3c"},
        {"", "", ""},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(escapeText(c.plain), c.text);
        EXPECT_EQ(escapeListEntry(c.plain), c.entry);
        // One decoder serves both forms, so "%3B" has to be escaped even in a text value, where
        // ";" itself is not.
        EXPECT_EQ(unescape(c.text), c.plain);
        EXPECT_EQ(unescape(c.entry), c.plain);
    }
}

TEST(SettingsFormatTest, EveryByteSurvivesEscapingAsTextAndAsAListEntry) {
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    const std::string mixed = all + "%25%3C%3B%0A%0D%%3%" + all;
    for (const std::string& s : {all, mixed}) {
        EXPECT_EQ(unescape(escapeText(s)), s);
        const std::string text = escapeText(s);
        // A raw line break would end the value's line, and a raw "<" could pass for the start of
        // its end tag.
        EXPECT_EQ(text.find_first_of("<\n\r"), std::string::npos);
        const std::string entry = escapeListEntry(s);
        EXPECT_EQ(entry.find_first_of("<;\n\r"), std::string::npos);
        EXPECT_EQ(splitList(joinList({s, "", s})), (Entries{s, "", s}));
    }
}

struct SplitCase {
    std::string value;
    Entries entries;
};

TEST(SettingsFormatTest, SplitsListsFromTheLeftDroppingOnlyTheTextAfterAFinalSeparator) {
    // A ";" closes an entry, and what follows the last one counts only if it is not empty: ";"
    // holds one empty entry, "a;;" holds "a" and "". Splitting comes before unescaping, so
    // "x%3By;z" is cut once and its first piece then becomes "x;y".
    const std::vector<SplitCase> cases = {
        {"", {}},
        {"a", {"a"}},
        {"a;b;c", {"a", "b", "c"}},
        {"a;", {"a"}},
        {";", {""}},
        {";;", {"", ""}},
        {"a;;b", {"a", "", "b"}},
        {";a", {"", "a"}},
        {"a;;", {"a", ""}},
        {" a ; b ", {" a ", " b "}},
        {"x%3By;z", {"x;y", "z"}},
        {"rgb(255, 0, 0);medium sea green", {"rgb(255, 0, 0)", "medium sea green"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(splitList(c.value), c.entries);
    }
}

TEST(SettingsFormatTest, JoinsListsSoThatEveryListReadsBackWhole) {
    // A final empty entry needs a separator of its own: {"a", ""} written as "a;" would read back
    // as {"a"}, hence "a;;". In the same way {""} is ";" while the list without entries is "".
    const std::vector<SplitCase> cases = {
        {"", {}},
        {"a;b;c", {"a", "b", "c"}},
        {";", {""}},
        {";;", {"", ""}},
        {"a;;", {"a", ""}},
        {";a", {"", "a"}},
        {"a%3Bb;x%3Cy;line%0Abreak", {"a;b", "x<y", "line\nbreak"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(joinList(c.entries), c.value);
        EXPECT_EQ(splitList(joinList(c.entries)), c.entries);
    }
}

TEST(SettingsFormatTest, WritesValueLinesWithTheirTagsAndLineFeed) {
    EXPECT_EQ(valueLine("copyskip", "0"), "<copyskip>0</copyskip>\n");
    EXPECT_EQ(valueLine("indnames", ""), "<indnames></indnames>\n");
}

struct WholeCase {
    std::string text;
    long min, max;
    bool ok;
    long value;
};

TEST(SettingsFormatTest, ReadsWholeNumbersOnlyWhenTheWholeTextIsOneInRange) {
    // Blanks around the number are allowed, both bounds are inclusive, and digits are read in base
    // ten, so "0x10" fails at the "x". 9223372036854775808 is one more than a 64-bit long can hold
    // and must be refused, not clamped.
    const std::vector<WholeCase> cases = {
        {"0", 0, 10, true, 0},
        {"10", 0, 10, true, 10},
        {" 7\t", 0, 10, true, 7},
        {"-1", -1, 10, true, -1},
        {"+3", 0, 10, true, 3},
        {"11", 0, 10, false, 0},
        {"-1", 0, 10, false, 0},
        {"3x", 0, 10, false, 0},
        {"x3", 0, 10, false, 0},
        {"2.5", 0, 10, false, 0},
        {"", 0, 10, false, 0},
        {"0x10", 0, 100, false, 0},
        {"9223372036854775808", 0, 2147483647L, false, 0},
        {"2147483648", 0, 2147483647L, false, 0},
        {"2147483647", 0, 2147483647L, true, 2147483647L},
    };
    for (const WholeCase& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        std::string why;
        const std::optional<long> v = parseWhole(c.text, c.min, c.max, &why);
        ASSERT_EQ(v.has_value(), c.ok) << why;
        if (c.ok) {
            EXPECT_EQ(*v, c.value);
        }
        if (!c.ok) {
            EXPECT_FALSE(why.empty());
        }
    }
}

TEST(SettingsFormatTest, ReadsRealsOnlyWhenFiniteWholeAndInRange) {
    struct Case {
        std::string text;
        bool ok;
        double value;
    };
    const std::vector<Case> cases = {
        {"0.5", true, 0.5}, {"1e-05", true, 1e-05}, {"-0.9", true, -0.9}, {".5", true, 0.5},
        {"nan", false, 0},  {"inf", false, 0},      {"1e999", false, 0},  {"0.5x", false, 0},
        {"", false, 0},     {"1,5", false, 0},      {"11", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The null last argument has to be accepted on failing input too. "11" is well formed but
        // outside the range; "1e999" is too large for a double.
        const std::optional<double> v = parseReal(c.text, -10, 10, nullptr);
        ASSERT_EQ(v.has_value(), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(*v, c.value);
        }
    }
}

TEST(SettingsFormatTest, WritesNumbersAsPrintfDoesInTheCLocaleWhateverTheProcessLocale) {
    const char* previous = setlocale(LC_NUMERIC, nullptr);
    // Copied at once, since a later setlocale call may overwrite the string this one returned.
    const std::string saved = previous ? previous : "C";
    // Null means that the locale is not installed and the old one is still in force.
    const bool comma = setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    EXPECT_EQ(formatReal(0.5), "0.5");
    EXPECT_EQ(formatReal(0.00001), "1e-05");
    // Six significant digits are kept, so 1234567 is rounded.
    EXPECT_EQ(formatReal(1234567), "1.23457e+06");
    EXPECT_EQ(formatReal(1), "1");
    EXPECT_EQ(formatWhole(-20), "-20");
    EXPECT_EQ(parseReal("0.5", 0, 1, nullptr).value_or(-1), 0.5);
    setlocale(LC_NUMERIC, saved.c_str());
    if (!comma) GTEST_SKIP() << "no decimal-comma locale installed; C locale checked only";
}

TEST(SettingsFormatTest, ColourPointsHaveExactlyThreeComponentsInZeroToOne) {
    EXPECT_EQ(formatPoint({1, 0.5, 0}), "1,0.5,0");
    const std::optional<Rgb> p = parsePoint("1,0.25,0", nullptr);
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, (Rgb{1, 0.25, 0}));
    for (const char* bad : {"1,0", "1,0,0,0", "1,0,2", "1,,0", "1,0,x", "", "-0.1,0,0"}) {
        SCOPED_TRACE(bad);
        std::string why;
        EXPECT_FALSE(parsePoint(bad, &why));
        EXPECT_FALSE(why.empty());
    }
}

TEST(SettingsFormatTest, LabelColoursLookLikeWhatTheToolkitWrites) {
    for (const char* good : {"rgb(255, 0, 0)", "rgb(0,12,255)", "rgba(1, 2, 3, 0.5)", "#00ff7F",
                             "medium sea green", "RED"})
        EXPECT_TRUE(looksLikeColour(good)) << good;
    // A component may not exceed 255, a hex colour needs exactly six digits, and a name takes
    // letters and spaces but not spaces alone.
    for (const char* bad : {"rgb(256, 0, 0)", "rgb(1, 2)", "rgb(1, 2, 3, 4)", "#12345", "#1234567",
                            "#gg0000", "", "   ", "red1", "rgb(a, b, c)"})
        EXPECT_FALSE(looksLikeColour(bad)) << bad;
}

}  // namespace
