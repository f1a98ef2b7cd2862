/*
 * Writes a settings record as tagged lines and reads one back, with the same visit functions
 * naming the fields in both directions. A LineWriter turns each field into text through the
 * written overload for its rule, and a BlockReader turns text into a value through the matching
 * accepted overload, so a new rule type needs both. A missing or refused value is reported and
 * left unset while reading goes on. The check functions then drop values that are good alone but
 * do not fit together, so they must run after the visit that fills their block.
 */
#include "logic/files/settings_io_file.h"

#include <cfloat>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <system_error>

#include "dataset/inputdata_format.h"
#include "logic/app/panelvalues.h"
#include "logic/files/settings_io_text.h"
#include "kiv/replacingfile.h"
#include "kiv/textparse.h"

namespace settingsfile {

namespace {

// ---- Writing ---------------------------------------------------------------------------

template <class T, class Format>
std::string joined(const std::vector<T>& values, Format format) {
    // Three whole numbers 1, 2 and 3 give "1;2;3", and an empty list gives the empty string. The
    // pieces are not escaped here, which is why the text lists go through joinList instead.
    std::string out;
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (k > 0) out += ';';
        out += format(values[k]);
    }
    return out;
}

// In these overloads the rule is used only for its type. Text and Box both hold a std::string, and
// TextList and ColourList both a vector of strings, so the value alone could not choose between
// them.
std::string written(const std::string& v, Text) {
    return escapeText(v);
}
std::string written(bool v, Flag) {
    return v ? "1" : "0";
}
std::string written(long v, Whole) {
    return formatWhole(v);
}
std::string written(double v, Real) {
    return formatReal(v);
}
std::string written(const std::string& v, Box) {
    return escapeText(v);
}
std::string written(const std::vector<std::string>& v, TextList) {
    return joinList(v);
}
std::string written(const std::vector<std::string>& v, ColourList) {
    return joinList(v);
}
std::string written(const std::vector<long>& v, WholeList) {
    return joined(v, formatWhole);
}
std::string written(const std::vector<Rgb>& v, PointList) {
    return joined(v, formatPoint);
}
std::string written(const std::vector<double>& v, RealList) {
    return joined(v, formatReal);
}

class LineWriter {
  public:
    explicit LineWriter(std::ostream& out) : out(out) {}
    template <class T, class Rule>
    void field(const char* tag, const std::optional<T>& value, Rule rule) {
        // An unset value writes no line at all, and reading the file back then reports its tag as
        // not found.
        if (value) out << valueLine(tag, written(*value, rule));
    }

  private:
    std::ostream& out;
};

// ---- Reading ---------------------------------------------------------------------------

std::optional<std::string> withoutNul(std::string text, std::string* why) {
    if (text.find('\0') != std::string::npos) {
        *why = "holds a NUL character";
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> plainText(std::string_view value, std::string* why) {
    // The test runs on the unescaped text, since that is the form that gets stored.
    return withoutNul(unescape(value), why);
}

// Each entry, already unescaped, through one reader; the first refused entry refuses the
// list.
template <class T, class Entry>
std::optional<std::vector<T>> entries(std::string_view value, std::string* why, Entry entry) {
    std::vector<T> out;
    const std::vector<std::string> parts = splitList(value);
    for (std::size_t k = 0; k < parts.size(); ++k) {
        std::string entryWhy;
        std::optional<T> e = entry(parts[k], &entryWhy);
        // One bad entry costs the whole list, so positions in an accepted list match those in the
        // file. Entries are counted from 1 in the message: a fault in the second of three reads
        // "entry 2".
        if (!e) {
            *why =
                "entry " + std::to_string(k + 1) + " " + kiv::quoteToken(parts[k]) + " " + entryWhy;
            return std::nullopt;
        }
        out.push_back(std::move(*e));
    }
    return out;
}

std::optional<std::string> accepted(std::string_view v, Text, std::string* why) {
    return plainText(v, why);
}
std::optional<bool> accepted(std::string_view v, Flag, std::string* why) {
    // The full range of long is allowed and anything but 0 counts as true, so "2" reads as true
    // and is written back as "1".
    const std::optional<long> n = parseWhole(v, LONG_MIN, LONG_MAX, why);
    if (!n) return std::nullopt;
    return *n != 0;
}
std::optional<long> accepted(std::string_view v, Whole rule, std::string* why) {
    return parseWhole(v, rule.min, rule.max, why);
}
std::optional<double> accepted(std::string_view v, Real rule, std::string* why) {
    return parseReal(v, rule.min, rule.max, why);
}

// A box value is read as the box reads typed text, and kept as the text of the value read.
std::optional<std::string> accepted(std::string_view v, Box rule, std::string* why) {
    std::optional<std::string> text = plainText(v, why);
    if (!text) return std::nullopt;
    const wxString typed = wxString::FromUTF8(text->data(), text->size());
    switch (rule.kind) {
        case Box::Size: {
            // The limits belong to the one box that rule.size names, so a number refused for one
            // box may be accepted for another.
            const kiv::Range own = kiv::ownRange(rule.size);
            const long n = kiv::readInteger(typed);
            if (n < own.lo || n > own.hi) {
                *why = "reads as " + formatWhole(n) + ", outside " + formatWhole(own.lo) + " to " +
                       formatWhole(own.hi);
                return std::nullopt;
            }
            // The number is formatted anew, so what is kept is what the box would read and not the
            // characters in the file.
            return formatWhole(n);
        }
        case Box::FontSize: {
            const std::optional<double> f = kiv::acceptFontSize(typed);
            if (!f) {
                *why = "not a finite number from " + formatReal(-kiv::kMaxFontSize) + " to " +
                       formatReal(kiv::kMaxFontSize);
                return std::nullopt;
            }
            return formatReal(*f);
        }
        case Box::ScaleFormat:
            if (!kiv::isValidScaleFormat(*text)) {
                *why = "not a format for one number (such as %0.1f)";
                return std::nullopt;
            }
            // The only kind kept exactly as it stood in the file; the other three are rewritten
            // from the number read.
            return text;
        case Box::ScaleLimit: {
            // Empty, or anything but one whole number, is the automatic limit -1.
            const std::optional<double> limit = kiv::readLimit(typed);
            if (!limit) {
                *why = "not a finite number";
                return std::nullopt;
            }
            return formatReal(*limit);
        }
    }
    // Reached only for a kind without a case above; the value is then refused with no reason
    // given.
    return std::nullopt;
}

std::optional<std::vector<std::string>> accepted(std::string_view v, TextList, std::string* why) {
    // splitList has already unescaped the entries, so only the NUL test is left. Going through
    // plainText would unescape them a second time.
    return entries<std::string>(
        v, why, [](std::string_view e, std::string* w) { return withoutNul(std::string(e), w); });
}
std::optional<std::vector<std::string>> accepted(std::string_view v, ColourList, std::string* why) {
    return entries<std::string>(
        v, why, [](std::string_view e, std::string* w) -> std::optional<std::string> {
            if (looksLikeColour(e)) return std::string(e);
            *w = "not a colour";
            return std::nullopt;
        });
}
std::optional<std::vector<long>> accepted(std::string_view v, WholeList rule, std::string* why) {
    return entries<long>(v, why, [rule](std::string_view e, std::string* w) {
        return parseWhole(e, rule.min, rule.max, w);
    });
}
std::optional<std::vector<Rgb>> accepted(std::string_view v, PointList, std::string* why) {
    std::optional<std::vector<Rgb>> points = entries<Rgb>(v, why, parsePoint);
    // When entries has already refused the list, points is unset and its more exact reason stays
    // in why.
    if (points && points->empty()) {
        *why = "no colour points";
        return std::nullopt;
    }
    return points;
}
std::optional<std::vector<double>> accepted(std::string_view v, RealList rule, std::string* why) {
    return entries<double>(v, why, [rule](std::string_view e, std::string* w) {
        return parseReal(e, rule.min, rule.max, w);
    });
}

// Reads the values of one block into a record part, reporting each missing or refused
// value, and keeps the line of each accepted one for the checks across values.
class BlockReader {
  public:
    BlockReader(const SettingsText& text, const SettingsText::Block& block, std::ostream& report)
        : text(text), block(block), report(report) {}

    template <class T, class Rule>
    void field(const char* tag, std::optional<T>& member, Rule rule) {
        const std::optional<SettingsText::Value> found = text.value(block, tag);
        if (!found) {
            report << "Tag <" << tag << "> not found in " << text.name() << "\n"
                   << "Tag not found in file!\n";
            return;
        }
        std::string why;
        std::optional<T> value = accepted(found->text, rule, &why);
        if (!value) {
            report << text.name() << ":" << found->lineNumber << ": <" << tag << "> value "
                   << kiv::quoteToken(found->text) << " refused: " << why << "\n";
            return;
        }
        // The member is touched only here, after acceptance, so a refused value leaves it as it
        // was.
        member = std::move(value);
        // Kept so that refuse, which may run long after this field was read, can still name the
        // line.
        lines[tag] = found->lineNumber;
    }

    // Drops member, saying why, when it was accepted on its own.
    template <class T>
    void refuse(const char* tag, std::optional<T>& member, const std::string& why) {
        // Does nothing for an unset member, whose absence field has already reported. checkScale
        // relies on this when it calls refuse for both halves of a pair and only the accepted one
        // should be mentioned.
        if (!member) return;
        report << text.name() << ":" << lines[tag] << ": <" << tag << "> refused: " << why << "\n";
        member.reset();
    }

  private:
    // The text, the block and the report are held by reference and must outlive the reader; in
    // readSettings they do.
    const SettingsText& text;
    const SettingsText::Block& block;
    std::ostream& report;
    std::map<std::string, std::size_t> lines;
};

// Returns the fault found, and the empty string for a good order. With n entries, all from 0 to n
// - 1 and none repeated, each population must occur once. For three entries, 0;3;1 fails because 3
// is not one of 0 to 2, and 0;2;2 because 2 is listed twice.
std::string isPermutation(const std::vector<long>& order) {
    std::vector<char> seen(order.size(), 0);
    for (long p : order) {
        if (p < 0 || static_cast<std::size_t>(p) >= order.size())
            return "population " + std::to_string(p) + " is not one of 0 to " +
                   std::to_string(static_cast<long>(order.size()) - 1);
        // The increment comes after the test, so the first sight of a population marks it and the
        // second reports it.
        if (seen[static_cast<std::size_t>(p)]++)
            return "population " + std::to_string(p) + " is listed twice";
    }
    return std::string();
}

void checkOrder(BlockReader& r, SettingsFirst& f) {
    if (!f.poporder) return;
    const std::string bad = isPermutation(*f.poporder);
    if (!bad.empty()) {
        r.refuse("poporder", f.poporder, "not an order of the populations: " + bad);
    } else if (f.popnames && f.popnames->size() != f.poporder->size()) {
        r.refuse("poporder", f.poporder,
                 std::to_string(f.poporder->size()) + " places for " +
                     std::to_string(f.popnames->size()) + " population names");
    }
}

// Labels and label numbers are stored together, so neither goes in without the other.
void checkClassification(BlockReader& r, SettingsFirst& f) {
    // Nothing is reported here, because field has already said which of the two is missing or was
    // refused.
    if (!f.classificationlabels || !f.classificationindex) {
        f.classificationlabels.reset();
        f.classificationindex.reset();
        return;
    }
    const long labels = static_cast<long>(f.classificationlabels->size());
    for (long i : *f.classificationindex) {
        // Label numbers count from 0, so with 2 labels the numbers 0 and 1 pass and 2 is refused.
        if (i < labels) continue;
        r.refuse(
            "classificationindex", f.classificationindex,
            "label number " + std::to_string(i) + " but " + std::to_string(labels) + " labels");
        f.classificationlabels.reset();
        // The return has to follow at once: refuse has just reset the very list this loop runs
        // over.
        return;
    }
}

// The colour points and their lengths make one scale.
void checkScale(BlockReader& r, SettingsView& v) {
    if (!v.scalecolours || !v.scaletimes) {
        r.refuse("scalecolours", v.scalecolours, "no accepted scaletimes to go with it");
        r.refuse("scaletimes", v.scaletimes, "no accepted scalecolours to go with it");
        return;
    }
    if (v.scalecolours->size() == v.scaletimes->size()) return;
    const std::string why = std::to_string(v.scalecolours->size()) + " colour points but " +
                            std::to_string(v.scaletimes->size()) + " lengths";
    r.refuse("scaletimes", v.scaletimes, why);
    // Dropped without a message of its own, as the one for scaletimes already gives both counts.
    v.scalecolours.reset();
}

std::optional<std::string> treeLinesBetween(const SettingsText& text,
                                            const SettingsText::Block& first,
                                            const SettingsText::Block& second) {
    if (!first.closed || !second.found || second.start <= first.end + 1) return std::nullopt;
    std::string lines;
    for (std::size_t k = first.end + 1; k < second.start; ++k) {
        if (text.endsBlock(k)) return std::nullopt;  // not tree lines, but a muddled file
        lines += text.line(k) + "\n";
    }
    return lines;
}

}  // namespace

void writeSettings(const SettingsRecord& record, std::ostream& out) {
    LineWriter w(out);
    // The blocks must keep this order. The tree lines carry no tag and are recognised on reading
    // only by standing between the end of values and the start of values2, so nothing else may be
    // written there.
    out << "<kvgui_settings>\n<values>\n";
    visitFirst(w, record.first);
    out << "</values>\n";
    if (record.treeLines) out << *record.treeLines;
    out << "<values2>\n";
    visitSecond(w, record.second);
    out << "</values2>\n<settings>\n";
    visitView(w, record.view);
    out << "</settings>\n</kvgui_settings>\n";
}

void writeSettingsFile(const SettingsRecord& record, const std::string& path) {
    if (path.empty()) throw std::string("No settings file is named");
    kiv::ReplacingFile file(path);
    // An empty path and a file that cannot be opened are both thrown as a std::string, before
    // anything is written.
    if (!file.open()) throw file.error();
    writeSettings(record, *file.stream());
    // Comes last, so that an error thrown while the record is being written never reaches the
    // commit.
    file.commit();
}

SettingsRead readSettings(std::istream& in, const std::string& name, std::ostream& report) {
    SettingsRead result;
    const SettingsText text(in, name);
    if (!text.hasRoot()) return result;
    // Set as soon as a root line is found. Missing or refused values do not change it, so a record
    // read with this outcome may still have many fields unset.
    result.outcome = ReadOutcome::Read;
    SettingsRecord& record = result.record;

    const SettingsText::Block values = text.block("values", text.rootLine());
    BlockReader first(text, values, report);
    visitFirst(first, record.first);
    checkOrder(first, record.first);
    checkClassification(first, record.first);

    // The second block is looked for after the first, as the blocks stand in the file.
    const SettingsText::Block values2 =
        values.found ? text.block("values2", values.start) : SettingsText::Block();
    record.treeLines = treeLinesBetween(text, values, values2);
    BlockReader second(text, values2, report);
    visitSecond(second, record.second);

    // Searched for from the root line and not from the blocks before it, so the view values can be
    // read even when values or values2 is missing.
    const SettingsText::Block settings = text.block("settings", text.rootLine());
    BlockReader view(text, settings, report);
    visitView(view, record.view);
    checkScale(view, record.view);
    return result;
}

SettingsRead readSettingsFile(const std::string& path, std::ostream& report, std::ostream& errors) {
    SettingsRead result;
    // Set in advance, so it is also the outcome when the reading below throws; only a normal
    // return from readSettings replaces it.
    result.outcome = ReadOutcome::CannotOpen;
    std::ifstream in;
    std::error_code ec;
    // On some systems a directory opens as a stream and fails only when read, so it is ruled out
    // beforehand. The form taking ec does not throw on a file system error; it answers false, and
    // the open then decides. Binary mode hands over line ends as they are in the file.
    if (!path.empty() && !std::filesystem::is_directory(path, ec))
        in.open(path, std::ios::in | std::ios::binary);
    if (!in.is_open()) {
        errors << "Can't open input file " << path << "\nError opening file!\n\n";
        return result;
    }
    try {
        return readSettings(in, path, report);
    } catch (const std::string& e) {
        errors << e << "\nError opening file!\n\n";
        return result;
    }
}

}  // namespace settingsfile
