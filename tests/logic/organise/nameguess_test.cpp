#include "logic/organise/nameguess.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

struct GuessCase {
    const char* members;
    const char* guess;
};

TEST(NameGuess, PopulationNamesKeepEachNameWithoutNumbersOnce) {
    const std::vector<GuessCase> cases = {
        {"ABC1,ABC2,DEF3", "ABC,DEF"},
        {"pop1.2,pop1.3,sample-7", "pop,sample"},
        {"X1", "X"},
        {"Ana-2,Ana,Bel11", "Ana,Bel"},
        {"12,AB3", ",AB"},  // an all-digit first name leaves an empty first piece
        {"1,2", ""},
        {"", ""},
        {"AB3,12", "AB"},          // no piece after the last name left
        {"AB3,12,34", "AB"},       // nor between commas after it
        {"A1,,B2", "A,,B"},        // an empty piece between names counts
        {",,,", ""},               // only commas: one empty piece
        {"abc1,ABC2", "abc,ABC"},  // case matters
        {"K1", "K"},
    };
    for (const GuessCase& c : cases)
        EXPECT_EQ(guessPopString(c.members), c.guess) << "members " << c.members;
}

TEST(NameGuess, GuessingAGuessChangesNothing) {
    for (const char* members : {"ABC1,ABC2,DEF3", "12,AB3", "Ana-2,Ana,Bel11"}) {
        const wxString once = guessPopString(members);
        EXPECT_EQ(guessPopString(once), once) << members;
    }
}

// Only members that stand for one individual are read; a population of super individuals
// alone gets no guess.
TEST(NameGuess, APopulationIsGuessedFromItsMembersThatAreIndividuals) {
    struct Case {
        const char* what;
        std::vector<MemberName> members;
        std::optional<wxString> guess;
    };
    const std::vector<Case> cases = {
        {"individuals only", {{"A1", true}, {"B2", true}, {"A3", true}}, wxString("A,B")},
        {"a super individual among them",
         {{"Grp", false}, {"B1", true}, {"B2", true}},
         wxString("B")},
        {"the super individual last", {{"IND4", true}, {"Pop1", false}}, wxString("IND")},
        {"a continent alone", {{"K1", false}}, std::nullopt},
        {"no members", {}, std::nullopt},
        {"an individual named by digits", {{"42", true}}, wxString("")},
    };
    for (const Case& c : cases) EXPECT_EQ(guessFromMembers(c.members), c.guess) << c.what;
}

TEST(NameGuess, LabelsDropNumbersDotsAndHyphensOrNameAContinent) {
    EXPECT_EQ(guessLabel("ABC12", false), "ABC");
    EXPECT_EQ(guessLabel("ABC7", false), "ABC");
    EXPECT_EQ(guessLabel("DE.F-3", false), "DEF");
    EXPECT_EQ(guessLabel("123", false), "");
    EXPECT_EQ(guessLabel("K1", true), "Continent");
    EXPECT_EQ(withoutNumbers(wxString::FromUTF8("Zo\xc3\xab-9")), wxString::FromUTF8("Zo\xc3\xab"));
}

}  // namespace
