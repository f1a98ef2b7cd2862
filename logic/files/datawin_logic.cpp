/*
 * Translates between what the boxes of the file window show and the paths and run values behind
 * them. Directory and name pairs meet in filePath, which splits off any folder in the name first;
 * the box text and the check of the MCMC file both build their paths through it, so a name
 * resolves alike in both. No function keeps state between calls, and the width of a text comes
 * from a function passed in, so nothing here needs a window. Unusable settings come back as a
 * message, with the empty string for usable ones.
 */
#include "logic/files/datawin_logic.h"

#include <wx/filename.h>

#include <cmath>

#include "dataset/inputdata.h"
#include "dataset/inputdata_format.h"
#include "kiv/data.h"
#include "kiv/datafilematch.h"
#include "kiv/kivfunctions.h"

namespace datawin {

const char* const kFilenamePrefix = "Filename: ";

namespace {

// Must stay the length of kFilenamePrefix: filenameBoxEdit compares and cuts by this number.
constexpr long kPrefixLength = 10;

// The position is the tree type less one, so treeTypeOf and treeTypeText both depend on this
// order.
const char* const kTreeTypes[] = {"Observed", "Merge Climb", "Full Hill Climb"};

std::string pathOf(const wxString& dir, const wxString& name) {
    return std::string(filePath(dir, name).fn_str());
}

// The longest start of word (at least one character) that fits width, cut after its last
// "/" when it has one past its first character.
size_t fittingStart(const wxString& word, int width,
                    const std::function<int(const wxString&)>& measure) {
    // A binary search that relies on measure not shrinking as the text grows. A single character
    // is taken without being measured, so the result is at least 1. Rounding mid up keeps the loop
    // moving: with lo 1 and hi 2, mid is 2, while rounding down would test 1 for ever.
    size_t lo = 1, hi = word.length();
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (measure(word.Left(mid)) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    const size_t slash = word.Left(lo).find_last_of('/');
    // With "/data/runs/x" and 8 characters fitting, the last slash of "/data/ru" is at 5 and the
    // cut falls at 6, leaving "/data/" on the line. A slash at position 0 is passed over, or "/"
    // would stand alone.
    if (slash != wxString::npos && slash > 0 && slash + 1 < lo) return slash + 1;
    return lo;
}

void wrapParagraph(const wxString& paragraph, int width,
                   const std::function<int(const wxString&)>& measure,
                   std::vector<wxString>& lines) {
    wxString line;
    size_t at = 0;
    // The "<=" lets an empty paragraph through once, and the push after the loop then gives it its
    // one empty line.
    while (at <= paragraph.length()) {
        size_t blank = paragraph.find(' ', at);
        if (blank == wxString::npos) blank = paragraph.length();
        wxString word = paragraph.Mid(at, blank - at);
        at = blank + 1;
        const wxString joined = line.empty() ? word : line + " " + word;
        if (measure(joined) <= width) {
            line = joined;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        // Each cut takes at least one character, so this ends; a single character wider than the
        // line is let through as it is.
        while (word.length() > 1 && measure(word) > width) {
            const size_t cut = fittingStart(word, width, measure);
            lines.push_back(word.Left(cut));
            word = word.Mid(cut);
        }
        line = word;
    }
    lines.push_back(line);
}

}  // namespace

wxString filenameBoxText(const wxString& dir, const wxString& name) {
    if (dir.empty() || dir == "." || name.empty()) return kFilenamePrefix + name;
    return kFilenamePrefix + filePath(dir, name);
}

wxString filePath(const wxString& dir, const wxString& name) {
    // The toolkit takes a name with a folder in it as a fault of the caller and drops the
    // folder, which would name another file.
    const SplitPath p = splitNamedFile(dir, name);
    return wxFileName(p.dir, p.name).GetFullPath();
}

FilenameBoxEdit filenameBoxEdit(const wxString& text, long insertion, const wxString& oldval) {
    FilenameBoxEdit edit;
    if (text.Left(kPrefixLength) == kFilenamePrefix)
        edit.name = text.Mid(kPrefixLength);
    else if (!text.empty())
        edit.name = oldval;
    edit.text = kFilenamePrefix + edit.name;
    const long end = static_cast<long>(edit.text.length());
    // A cursor inside the prefix is moved behind it: position 3 in "Filename: a.csv" becomes 11.
    // With an empty name the text ends at 10, and the next line pulls the cursor back to there.
    edit.insertion = insertion > kPrefixLength ? insertion : kPrefixLength + 1;
    if (edit.insertion > end) edit.insertion = end;
    return edit;
}

SplitPath splitPath(const wxString& path) {
    const wxFileName f(path);
    return SplitPath{f.GetPath(wxPATH_GET_VOLUME), f.GetFullName()};
}

SplitPath splitNamedFile(const wxString& dir, const wxString& name) {
    const int slash = name.Find('/', true);
    if (slash == wxNOT_FOUND) {
        if (name == "." || name == "..")
            return SplitPath{dir.empty() ? name : dir + "/" + name, ""};
        return SplitPath{dir, name};
    }
    // For "/x.csv" the text before the slash is empty, which would read as the working directory,
    // so the root is put in by hand.
    const wxString folder = slash == 0 ? wxString("/") : name.Left(static_cast<size_t>(slash));
    const wxString bare = name.Mid(static_cast<size_t>(slash) + 1);
    wxString joined = folder;
    if (!folder.StartsWith("/") && !dir.empty())
        joined = dir + (dir.EndsWith("/") ? "" : "/") + folder;
    // A last part of "." or ".." names a folder, so "sub/.." under "/data" gives the directory
    // "/data/sub/.." and no name.
    if (bare == "." || bare == "..") return SplitPath{joined + "/" + bare, ""};
    return SplitPath{joined, bare};
}

long boxWhole(const wxString& text) {
    return kiv::leadingLong(text);
}

double boxReal(const wxString& text) {
    return kiv::leadingDouble(text);
}

std::string mcmcSettingsProblem(long burnin, long runlength, long skip, double c) {
    if (burnin < 0) return "\"Burnin:\" must not be negative";
    if (runlength < 0) return "\"Runtime:\" must not be negative";
    if (skip < 1) return "\"Skip:\" must be at least 1";
    // Written as a negated comparison so that a NaN, which compares false with everything, is
    // refused too.
    if (!(c > 0) || !std::isfinite(c)) return "\"Inflation 'c':\" must be above 0";
    return std::string();
}

std::string treeSettingsProblem(long testmax, long hillclimbsteps) {
    if (testmax < 1) return "\"Max states per merge:\" must be at least 1";
    if (hillclimbsteps < 0) return "\"Hill climbing Iterations:\" must not be negative";
    return std::string();
}

wxString cBoxText(double c) {
    const std::string shortest = kiv::formatC("%g", c);
    const double back = kiv::leadingDouble(wxString(shortest));
    // "%g" keeps six significant digits. 0.1234567 becomes "0.123457", off by 3e-7 where about
    // 1.2e-7 is allowed, so nine digits are used instead.
    if (c == 0 || std::fabs(back - c) <= 1e-6 * std::fabs(c)) return wxString(shortest);
    return wxString(kiv::formatC("%.9g", c));
}

double initialC(const InputData& data) {
    if (data.hasPCM()) return data.mcmcconst;
    if (data.hasData() && data.getDataC() > 0) return data.getDataC();
    return data.mcmcconst;
}

std::vector<wxString> statusLines(const wxString& text, int width,
                                  const std::function<int(const wxString&)>& measure) {
    if (width <= 0) return {text};
    std::vector<wxString> lines;
    size_t at = 0;
    for (;;) {
        const size_t end = text.find('\n', at);
        wrapParagraph(text.Mid(at, end == wxString::npos ? wxString::npos : end - at), width,
                      measure, lines);
        if (end == wxString::npos) break;
        at = end + 1;
    }
    return lines;
}

int treeTypeOf(const wxString& text) {
    if (text == kTreeTypes[0]) return 1;
    if (text == kTreeTypes[1]) return 2;
    return 3;
}

wxString treeTypeText(int type) {
    if (type < 1 || type > 3) return wxString();
    return kTreeTypes[type - 1];
}

int mcmcDataConsistency(const InputData& data) {
    // Tested first because the last step follows data.d.
    if (!data.hasData() || data.getMcmcName().empty()) return 1;
    double c = 0;
    long burnin = 0, length = 0, skip = 0;
    std::string named;
    try {
        kiv::getHeader(pathOf(data.getMcmcDir(), data.getMcmcName()), c, burnin, length, skip,
                       named);
    } catch (const std::string&) {
        return 1;
    }
    return kiv::compareResultDataFile(named, pathOf(data.getMcmcDir(), data.getMcmcName()),
                                      data.d->getFileName());
}

}  // namespace datawin
