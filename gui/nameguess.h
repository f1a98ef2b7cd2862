#ifndef KIV_GUI_NAMEGUESS_H
#define KIV_GUI_NAMEGUESS_H

#include <wx/string.h>

// Guessing population names and labels from individuals' names, which usually carry a
// group name followed by a number ("ABC12", "pop1.2", "sample-7").

// name without any of the characters "0123456789.-", the rest in their order.
wxString withoutNumbers(const wxString& name);

// The population name guessed from its members' names joined by ",": each name without
// numbers, kept once where it first occurs (compared exactly), joined by ",". Empty pieces
// count like others, except that none is made after the last character that is not a
// comma ("12,AB3" gives ",AB", "AB3,12,34" gives "AB", ",," one empty piece).
wxString guessPopString(const wxString& members);

// The label guessed for an individual: "Continent" for a row that stands for several
// individuals, else its name without numbers.
wxString guessLabel(const wxString& name, bool merged);

#endif
