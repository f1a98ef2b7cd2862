#include "logic/organise/nameguess.h"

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

std::optional<wxString> guessFromMembers(const std::vector<MemberName>& members) {
    wxString readable;
    bool any = false;
    for (const MemberName& m : members) {
        if (!m.single) continue;
        if (any) readable += ",";
        readable += m.name;
        any = true;
    }
    if (!any) return std::nullopt;
    return guessPopString(readable);
}

wxString guessLabel(const wxString& name, bool merged) {
    return merged ? wxString("Continent") : withoutNumbers(name);
}
