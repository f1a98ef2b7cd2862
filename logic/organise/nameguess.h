#ifndef KIV_GUI_NAMEGUESS_H
#define KIV_GUI_NAMEGUESS_H

#include <wx/string.h>

#include <optional>
#include <vector>

// Guessing population names and labels from individuals' names, which usually carry a
// group name followed by a number ("ABC12", "pop1.2", "sample-7").

// name without any of the characters "0123456789.-", the rest in their order.
wxString withoutNumbers(const wxString& name);

// The population name guessed from its members' names joined by ",": each name without
// numbers, kept once where it first occurs (compared exactly), joined by ",". Empty pieces
// count like others, except that none is made after the last character that is not a
// comma ("12,AB3" gives ",AB", "AB3,12,34" gives "AB", ",," one empty piece).
wxString guessPopString(const wxString& members);

// A member of a population as Guess sees it: its name, and whether it stands for one
// individual (a super individual is named after its group, not after an individual).
struct MemberName {
    wxString name;
    bool single;
};

// The population name guessed from the names of the members that stand for one individual,
// in their order (guessPopString of them joined by ","); none when no member does.
std::optional<wxString> guessFromMembers(const std::vector<MemberName>& members);

// The label guessed for an individual: "Continent" for a row that stands for several
// individuals, else its name without numbers.
wxString guessLabel(const wxString& name, bool merged);

#endif
