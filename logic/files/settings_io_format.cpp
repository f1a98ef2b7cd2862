/*
 * Turns single values into the text that stands between a pair of tags, and turns such text back
 * into values. Both directions share one constant table of codes, so what the escaping writes the
 * decoding can undo, and the list functions build on the two so that a separator inside an entry
 * survives. Numbers are read through two range-checking parsers that give nothing on refusal and
 * can name the reason; the colour point and the CSS colour check reuse them for their components.
 * No state is kept between calls.
 */
#include "logic/files/settings_io_format.h"

#include <cctype>
#include <cmath>

#include "dataset/inputdata_format.h"
#include "kiv/textparse.h"

namespace settingsfile {

namespace {

struct Entity {
    char plain;
    std::string_view written;
};

// The codes hold none of the characters they stand for, nor the list separator.
constexpr Entity kEntities[] = {
    {'%', "%25"}, {'<', "%3C"}, {';', "%3B"}, {'\n', "%0A"}, {'\r', "%0D"},
};

// True when one of the five codes stands at this position. Near the end of the text substr comes
// out shorter and fails to match, so no length check is needed.
bool beginsEntity(std::string_view text, std::size_t at) {
    for (const Entity& e : kEntities)
        if (text.substr(at, e.written.size()) == e.written) return true;
    return false;
}

std::string escape(std::string_view text, bool listEntry) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        // A percent sign is coded only where the source text already spells a code: %0.1f stays,
        // while a literal %3C becomes %253C. This includes %3B outside lists, because unescape
        // decodes it there too.
        if (c == '%' && !beginsEntity(text, k)) {
            out += c;
            continue;
        }
        bool replaced = false;
        for (const Entity& e : kEntities) {
            // Outside a list a semicolon matches no code and is copied as it stands.
            if (e.plain != c || (c == ';' && !listEntry)) continue;
            out += e.written;
            replaced = true;
            break;
        }
        if (!replaced) out += c;
    }
    return out;
}

std::string_view trimBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// A null why means the caller wants only the verdict, as cssColour does.
void say(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

std::string rangeText(const std::string& min, const std::string& max) {
    return "outside " + min + " to " + max;
}

// Reads "name(" n, n, n ")" with blanks allowed around each number; rgba takes a fourth
// value, an opacity in 0..1.
bool cssColour(std::string_view text) {
    const bool alpha = text.substr(0, 5) == "rgba(";
    if (!alpha && text.substr(0, 4) != "rgb(") return false;
    text.remove_prefix(alpha ? 5 : 4);
    if (text.empty() || text.back() != ')') return false;
    text.remove_suffix(1);
    std::size_t parts = 0;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view part = text.substr(0, comma);
        // Only the fourth part of rgba is read as a real: rgba(0, 0, 0, 0.5) passes, rgb(0, 0,
        // 0.5) does not.
        const bool opacity = alpha && parts == 3;
        if (opacity ? !parseReal(part, 0.0, 1.0, nullptr) : !parseWhole(part, 0, 255, nullptr))
            return false;
        ++parts;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    // Surplus parts are caught here, not in the loop: rgb(1, 2, 3, 4) parses part by part and then
    // fails with a count of four.
    return parts == (alpha ? 4u : 3u);
}

bool hexColour(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return false;
    // The cast matters because isxdigit is undefined for negative char values, which bytes above
    // 127 can be.
    for (std::size_t k = 1; k < text.size(); ++k)
        if (!std::isxdigit(static_cast<unsigned char>(text[k]))) return false;
    return true;
}

bool colourName(std::string_view text) {
    // Without this test, empty or all-blank text would pass the loop below.
    if (trimBlanks(text).empty()) return false;
    for (char c : text)
        if (c != ' ' && !std::isalpha(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

std::string escapeText(std::string_view text) {
    return escape(text, false);
}

std::string escapeListEntry(std::string_view entry) {
    return escape(entry, true);
}

// Decodes in one pass and never rereads its own output, so %253C gives %3C and stops there. A
// percent sign that begins no code is copied.
std::string unescape(std::string_view written) {
    std::string out;
    out.reserve(written.size());
    for (std::size_t k = 0; k < written.size();) {
        bool decoded = false;
        if (written[k] == '%') {
            for (const Entity& e : kEntities) {
                if (written.substr(k, e.written.size()) != e.written) continue;
                out += e.plain;
                k += e.written.size();
                decoded = true;
                break;
            }
        }
        if (!decoded) out += written[k++];
    }
    return out;
}

std::string valueLine(std::string_view tag, std::string_view value) {
    std::string line;
    // Six covers the two brackets of the opening tag, the three marks of the closing one and the
    // line feed.
    line.reserve(2 * tag.size() + value.size() + 6);
    line.append("<").append(tag).append(">").append(value);
    line.append("</").append(tag).append(">\n");
    return line;
}

std::string joinList(const std::vector<std::string>& entries) {
    std::string out;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (k > 0) out += ';';
        out += escapeListEntry(entries[k]);
    }
    // The list "a", "" is joined as "a;" and becomes "a;;" here; a list of one empty entry becomes
    // ";", which keeps it apart from an empty list.
    if (!entries.empty() && entries.back().empty()) out += ';';
    return out;
}

std::vector<std::string> splitList(std::string_view value) {
    std::vector<std::string> entries;
    while (!value.empty()) {
        const std::size_t sep = value.find(';');
        // The split comes before the decoding, so a semicolon written as %3B stays inside its
        // entry.
        entries.push_back(unescape(value.substr(0, sep)));
        if (sep == std::string_view::npos) break;
        value.remove_prefix(sep + 1);
    }
    return entries;
}

std::string formatWhole(long value) {
    return kiv::formatC("%ld", value);
}

// %g keeps six significant digits, so 0.12345678 is written as 0.123457.
std::string formatReal(double value) {
    return kiv::formatC("%g", value);
}

std::optional<long> parseWhole(std::string_view text, long min, long max, std::string* why) {
    long value = 0;
    const kiv::NumberRead r = kiv::parseLong(trimBlanks(text), value);
    if (!r.found || !r.whole) {
        say(why, "not a whole number");
        return std::nullopt;
    }
    if (!r.inRange || value < min || value > max) {
        say(why, rangeText(formatWhole(min), formatWhole(max)));
        return std::nullopt;
    }
    return value;
}

std::optional<double> parseReal(std::string_view text, double min, double max, std::string* why) {
    double value = 0;
    const kiv::NumberRead r = kiv::parseDouble(trimBlanks(text), value);
    // Infinities and NaN are refused here; a NaN would otherwise slip through both range
    // comparisons below.
    if (!r.found || !r.whole || !std::isfinite(value)) {
        say(why, "not a number");
        return std::nullopt;
    }
    if (!r.inRange || value < min || value > max) {
        say(why, rangeText(formatReal(min), formatReal(max)));
        return std::nullopt;
    }
    return value;
}

std::string formatPoint(const Rgb& point) {
    return formatReal(point[0]) + "," + formatReal(point[1]) + "," + formatReal(point[2]);
}

std::optional<Rgb> parsePoint(std::string_view text, std::string* why) {
    Rgb point{};
    std::size_t parts = 0;
    while (true) {
        const std::size_t comma = text.find(',');
        // Tested before the part is stored, so a fourth part never writes past the array.
        if (parts == point.size()) {
            say(why, "more than three components");
            return std::nullopt;
        }
        std::string partWhy;
        const std::optional<double> c = parseReal(text.substr(0, comma), 0.0, 1.0, &partWhy);
        if (!c) {
            // For "0.2,1.5,0" the reason reads "component 2 outside 0 to 1".
            say(why, "component " + std::to_string(parts + 1) + " " + partWhy);
            return std::nullopt;
        }
        point[parts++] = *c;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    if (parts != point.size()) {
        say(why, "fewer than three components");
        return std::nullopt;
    }
    return point;
}

bool looksLikeColour(std::string_view text) {
    return cssColour(text) || hexColour(text) || colourName(text);
}

}  // namespace settingsfile
