/*
 * Feeds settings texts from memory to SettingsText and checks how it splits them into lines, finds
 * blocks and looks up values. A lookup first finds a block from a starting line and then searches
 * only between that block's tags, so equal tags in different blocks stay apart. Line indexes count
 * from zero over the kept lines, while line numbers count from one over the original text.
 */
#include "logic/files/settings_io_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "kiv/support/thrown.h"

namespace {

SettingsText textOf(const std::string& s) {
    std::istringstream in(s);
    return SettingsText(in, "t.xml");
}

// "a" and "c" each occur in two blocks with different values, and the Tree line lies between
// blocks, so a search that runs past its block gives a wrong answer.
const std::string kTwoBlocks =
    "<kvgui_settings>\n"
    "<values>\n"
    "<a>1</a>\n"
    "<b>2</b>\n"
    "</values>\n"
    "<Tree>(x);</Tree>\n"
    "<values2>\n"
    "<a>3</a>\n"
    "<c>4</c>\n"
    "</values2>\n"
    "<settings>\n"
    "<c>5</c>\n"
    "</settings>\n"
    "</kvgui_settings>\n";

struct LookupCase {
    const char* block;
    const char* tag;
    const char* expected;  // nullptr: not found
};

TEST(SettingsTextTest, LooksUpEachTagInsideItsOwnBlockOnly) {
    const SettingsText t = textOf(kTwoBlocks);
    ASSERT_TRUE(t.hasRoot());
    const std::vector<LookupCase> cases = {
        {"values", "a", "1"},      {"values", "b", "2"},       {"values", "c", nullptr},
        {"values2", "a", "3"},     {"values2", "b", nullptr},  {"values2", "c", "4"},
        {"settings", "c", "5"},    {"settings", "a", nullptr}, {"values", "Tree", nullptr},
        {"missing", "a", nullptr},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(std::string(c.block) + " " + c.tag);
        const SettingsText::Block b = t.block(c.block, t.rootLine());
        const std::optional<SettingsText::Value> v = t.value(b, c.tag);
        ASSERT_EQ(v.has_value(), c.expected != nullptr);
        if (v) {
            EXPECT_EQ(v->text, c.expected);
        }
    }
}

TEST(SettingsTextTest, TellsABlockStartFromALongerNameAndFromItsEndLine) {
    const SettingsText t = textOf(kTwoBlocks);
    const SettingsText::Block values = t.block("values", 0);
    EXPECT_EQ(values.start, 1u);
    // The end is the index of the end tag: root 0, start 1, a 2, b 3, "</values>" 4.
    EXPECT_EQ(values.end, 4u);
    EXPECT_TRUE(values.closed);
    const SettingsText::Block values2 = t.block("values2", 0);
    EXPECT_EQ(values2.start, 6u);
    EXPECT_TRUE(values2.closed);
    EXPECT_FALSE(t.find("value", 0));
    EXPECT_FALSE(t.find("values", 2));
}

TEST(SettingsTextTest, CountsLinesAsAnEditorDoesAndDropsEmptyOnes) {
    const SettingsText t = textOf("<kvgui_settings>\r\n\r\n<values>\r<a>1</a>\n\n\n<b>2</b>");
    ASSERT_EQ(t.lineCount(), 4u);
    EXPECT_EQ(t.line(1), "<values>");
    EXPECT_EQ(t.lineNumber(0), 1u);
    EXPECT_EQ(t.lineNumber(1), 3u);
    EXPECT_EQ(t.lineNumber(2), 3u);
    EXPECT_EQ(t.lineNumber(3), 6u);
    EXPECT_EQ(t.value(t.block("values", 0), "b")->lineNumber, 6u);
}

TEST(SettingsTextTest, ARootLineAnywhereMakesASettingsFile) {
    EXPECT_TRUE(textOf("junk\n  <kvgui_settings>\n").hasRoot());
    EXPECT_FALSE(textOf("<kvgui_settings2>\n").hasRoot());
    EXPECT_FALSE(textOf("kvgui_settings\n").hasRoot());
    EXPECT_FALSE(textOf("").hasRoot());
}

// A stream that never ends, so that the size limit is met without a large file.
class EndlessBuf : public std::streambuf {
  public:
    EndlessBuf() : chunk(1 << 16, 'x') {
        chunk.back() = '\n';
        setg(chunk.data(), chunk.data(), chunk.data() + chunk.size());
    }

  protected:
    // Offers the same 64 KiB again instead of reporting the end, so only the size limit can stop
    // the reader.
    int_type underflow() override {
        setg(chunk.data(), chunk.data(), chunk.data() + chunk.size());
        return traits_type::to_int_type(chunk[0]);
    }

  private:
    std::string chunk;
};

TEST(SettingsTextTest, RefusesATextLargerThanTheLimit) {
    EndlessBuf buf;
    std::istream in(&buf);
    const std::string thrown = kiv::test::thrownBy([&] { SettingsText t(in, "huge.xml"); });
    EXPECT_EQ(thrown, "huge.xml: larger than 64 MiB, too large for a settings file");
}

}  // namespace
