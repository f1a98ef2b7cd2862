/*
 * Turns box texts into names, numbers and settings and back, keeping no state between calls.
 * filenameBoxText writes a prefixed name and filenameBoxEdit takes the edited text apart again
 * around the same prefix. The two settings checks return the first problem found as a text, an
 * empty string meaning none.
 */
#include "gui/datawin_logic.h"

#include <wx/filename.h>

#include <cmath>

#include "gui/inputdata.h"
#include "gui/inputdata_format.h"
#include "kiv/data.h"
#include "kiv/datafilematch.h"
#include "kiv/kivfunctions.h"

namespace datawin {

const char* const kFilenamePrefix = "Filename: ";

namespace {

// Counts the characters of the prefix, its trailing space included, so the two must change
// together.
constexpr long kPrefixLength = 10;

const char* const kTreeTypes[] = {"Observed", "Merge Climb", "Full Hill Climb"};

std::string pathOf(const wxString& dir, const wxString& name) {
    return std::string(wxFileName(dir, name).GetFullPath().fn_str());
}

}  // namespace

wxString filenameBoxText(const wxString& dir, const wxString& name) {
    if (dir.empty() || dir == "." || name.empty()) return kFilenamePrefix + name;
    return kFilenamePrefix + wxFileName(dir, name).GetFullPath();
}

// A text whose prefix was damaged falls back to oldval, while an emptied box does not bring the
// old name back. The insertion point is kept behind the prefix: with "Filename: a.txt" a position
// of 3 becomes 11, and with no name it is cut to the text's end, 10.
FilenameBoxEdit filenameBoxEdit(const wxString& text, long insertion, const wxString& oldval) {
    FilenameBoxEdit edit;
    if (text.Left(kPrefixLength) == kFilenamePrefix)
        edit.name = text.Mid(kPrefixLength);
    else if (!text.empty())
        edit.name = oldval;
    edit.text = kFilenamePrefix + edit.name;
    const long end = static_cast<long>(edit.text.length());
    edit.insertion = insertion > kPrefixLength ? insertion : kPrefixLength + 1;
    if (edit.insertion > end) edit.insertion = end;
    return edit;
}

SplitPath splitPath(const wxString& path) {
    const wxFileName f(path);
    return SplitPath{f.GetPath(wxPATH_GET_VOLUME), f.GetFullName()};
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
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(c > 0) || !std::isfinite(c)) return "\"Inflation 'c':\" must be above 0";
    return std::string();
}

std::string treeSettingsProblem(long testmax, long hillclimbsteps) {
    if (testmax < 1) return "\"Max states per merge:\" must be at least 1";
    if (hillclimbsteps < 0) return "\"Hill climbing Iterations:\" must not be negative";
    return std::string();
}

// Six decimals are kept only if they read back as nearly the same value: 0.5 gives "0.500000", but
// 0.0000012 would read back as 0.000001 and so gives "1.2e-06".
wxString cBoxText(double c) {
    const std::string fixed = kiv::formatC("%f", c);
    const double back = kiv::leadingDouble(wxString(fixed));
    if (c == 0 || std::fabs(back - c) <= 1e-6 * std::fabs(c)) return wxString(fixed);
    return wxString(kiv::formatC("%.9g", c));
}

double initialC(const InputData& data) {
    if (data.hasPCM()) return data.mcmcconst;
    if (data.hasData() && data.getDataC() > 0) return data.getDataC();
    return data.mcmcconst;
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

// The answer is also 1 when there is nothing to compare: no data, no result name, or a header
// whose reading throws a string.
int mcmcDataConsistency(const InputData& data) {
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
