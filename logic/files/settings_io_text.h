#ifndef KIV_GUI_SETTINGS_IO_TEXT_H
#define KIV_GUI_SETTINGS_IO_TEXT_H

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <vector>

// The lines of a settings file and the lookups a reader makes in them. A line holds an
// element when the text from its first "<" begins with the element's start tag, so
// "<values2>" does not hold "values" and an end line holds no start tag. A block runs from
// its start line to the next line that starts or ends a block; a value is looked for only
// inside its block, so a tag missing from one block is never taken from the next.
//
// Lines end at a line feed or a carriage return; empty lines are dropped. Line numbers
// count line feeds, as an editor shows them.
class SettingsText {
  public:
    // Reads the whole of in. A text larger than kMaxBytes is refused with a std::string.
    SettingsText(std::istream& in, std::string name);

    static constexpr std::size_t kMaxBytes = std::size_t(64) << 20;

    struct Block {
        bool found = false;
        std::size_t start = 0;  // index of the start line
        std::size_t end = 0;    // index of the line that ends the search (or lineCount())
        bool closed = false;    // that line is the block's own end line
    };
    struct Value {
        std::string text;  // as written, still escaped
        std::size_t lineNumber = 0;
    };

    const std::string& name() const { return displayName; }
    std::size_t lineCount() const { return lines.size(); }
    const std::string& line(std::size_t index) const { return lines[index]; }
    std::size_t lineNumber(std::size_t index) const { return numbers[index]; }

    // Index of the first line at or after from holding the start tag of element.
    std::optional<std::size_t> find(const std::string& element, std::size_t from) const;
    bool hasRoot() const { return root.has_value(); }
    std::size_t rootLine() const { return root.value_or(0); }

    // The block that starts at the first line at or after from holding its start tag.
    Block block(const std::string& element, std::size_t from) const;
    // The value of the first line of block holding <tag>: the text after the start tag up
    // to the first </tag> after it, or to the end of the line when it has none.
    std::optional<Value> value(const Block& block, const std::string& tag) const;

    // The line starts or ends the root or one of the three blocks.
    bool endsBlock(std::size_t index) const;

  private:
    std::string displayName;
    std::vector<std::string> lines;
    std::vector<std::size_t> numbers;
    std::optional<std::size_t> root;
};

#endif
