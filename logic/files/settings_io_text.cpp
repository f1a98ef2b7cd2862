/*
 * Splits a settings stream into non-empty lines once, in the constructor, and then answers lookups
 * by scanning them. A reader first gets a Block from block() and passes it to value(), which
 * searches only between that block's bounds. Tags are matched on text alone, with no nesting or
 * unescaping. The two vectors of lines and numbers grow together, so one index serves both.
 */
#include "logic/files/settings_io_text.h"

#include <string_view>

namespace {

constexpr const char* kRoot = "kvgui_settings";

// The lines that bound a block: the start and end lines of the root and of the three
// blocks.
constexpr const char* kBlockElements[] = {"kvgui_settings", "values", "values2", "settings"};

// Only the first "<" counts, so a tag further along the line is not seen. substr clips at the
// line's end, so a line cut short compares unequal.
bool holds(std::string_view line, std::string_view tagText) {
    const std::size_t open = line.find('<');
    return open != std::string_view::npos && line.substr(open, tagText.size()) == tagText;
}

std::string startTag(const std::string& element) {
    return "<" + element + ">";
}

std::string endTag(const std::string& element) {
    return "</" + element + ">";
}

}  // namespace

SettingsText::SettingsText(std::istream& in, std::string name) : displayName(std::move(name)) {
    std::string current;
    std::size_t number = 1;
    std::size_t bytes = 0;
    char chunk[65536];
    const auto endLine = [&] {
        if (!current.empty()) {
            lines.push_back(std::move(current));
            numbers.push_back(number);
        }
        current.clear();
    };
    // The last read usually comes up short and fails, yet gcount still tells how many bytes it
    // delivered.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        const std::size_t got = static_cast<std::size_t>(in.gcount());
        bytes += got;
        if (bytes > kMaxBytes)
            throw displayName + ": larger than " + std::to_string(kMaxBytes >> 20) +
                " MiB, too large for a settings file";
        for (std::size_t k = 0; k < got; ++k) {
            const char c = chunk[k];
            if (c == '\n' || c == '\r') {
                endLine();
                if (c == '\n') ++number;
            } else {
                current += c;
            }
        }
    }
    // Stores a last line that has no line end.
    endLine();
    root = find(kRoot, 0);
}

std::optional<std::size_t> SettingsText::find(const std::string& element, std::size_t from) const {
    const std::string tag = startTag(element);
    for (std::size_t k = from; k < lines.size(); ++k)
        if (holds(lines[k], tag)) return k;
    return std::nullopt;
}

bool SettingsText::endsBlock(std::size_t index) const {
    const std::string& line = lines[index];
    for (const char* element : kBlockElements)
        if (holds(line, startTag(element)) || holds(line, endTag(element))) return true;
    return false;
}

SettingsText::Block SettingsText::block(const std::string& element, std::size_t from) const {
    Block b;
    const std::optional<std::size_t> start = find(element, from);
    if (!start) return b;
    b.found = true;
    b.start = *start;
    // Stands when no bounding line follows: the block then runs to the end of the text and stays
    // not closed.
    b.end = lines.size();
    for (std::size_t k = *start + 1; k < lines.size(); ++k) {
        if (!endsBlock(k)) continue;
        b.end = k;
        // A "<values2>" met while inside "values" ends the block but leaves closed false.
        b.closed = holds(lines[k], endTag(element));
        break;
    }
    return b;
}

std::optional<SettingsText::Value> SettingsText::value(const Block& block,
                                                       const std::string& tag) const {
    if (!block.found) return std::nullopt;
    const std::string open = startTag(tag);
    const std::string close = endTag(tag);
    for (std::size_t k = block.start + 1; k < block.end; ++k) {
        const std::string& line = lines[k];
        if (!holds(line, open)) continue;
        // Searching from behind the start tag makes "<a></a>" an empty value, which differs from
        // the nullopt of a missing tag.
        const std::size_t from = line.find('<') + open.size();
        const std::size_t to = line.find(close, from);
        Value v;
        v.text = to == std::string::npos ? line.substr(from) : line.substr(from, to - from);
        v.lineNumber = numbers[k];
        return v;
    }
    return std::nullopt;
}
