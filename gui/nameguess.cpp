#include "gui/nameguess.h"

#include <wx/tokenzr.h>

#include <unordered_set>

wxString withoutNumbers(const wxString& name) {
    static const wxString dropped = "0123456789.-";
    wxString kept;
    kept.reserve(name.length());
    for (wxUniChar c : name)
        if (dropped.Find(c) == wxNOT_FOUND) kept += c;
    return kept;
}

wxString guessPopString(const wxString& members) {
    // The tokenizer's empty-token mode cuts exactly so: empty pieces before and between
    // names, none after the last name, one for a text of commas, none for an empty one.
    wxStringTokenizer pieces(withoutNumbers(members), ",", wxTOKEN_RET_EMPTY);
    std::unordered_set<wxString> seen;
    wxString guess;
    bool first = true;
    while (pieces.HasMoreTokens()) {
        const wxString piece = pieces.GetNextToken();
        if (!seen.insert(piece).second) continue;
        if (!first) guess += ",";
        guess += piece;
        first = false;
    }
    return guess;
}

wxString guessLabel(const wxString& name, bool merged) {
    return merged ? wxString("Continent") : withoutNumbers(name);
}
