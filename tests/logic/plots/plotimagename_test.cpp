// When saving a picture asks before it replaces a file: only when the name written is not
// the name chosen (which the save dialog asked about) and a file of it exists.
#include "logic/plots/plotimagename.h"

#include <gtest/gtest.h>

namespace kiv {
namespace {

TEST(AppendedNameQuestion, AskedOnlyForAnExistingFileUnderAnAddedName) {
    struct Case {
        const char* chosen;
        bool writtenExists;
        bool asked;
    } cases[] = {
        {"/d/plot.gif", true, true},  // written as /d/plot.gif.jpg, which is there
        {"/d/plot.gif", false, false},
        {"/d/plot.png", true, false},  // the dialog asked about this very name
        {"/d/plot.JPEG", true, false},
        {"/d/a.b/plot", true, true},
    };
    for (const Case& c : cases) {
        const std::string written = plotImageTarget(c.chosen).path;
        const std::string question = appendedNameQuestion(c.chosen, written, c.writtenExists);
        EXPECT_EQ(!question.empty(), c.asked) << c.chosen;
        if (c.asked) {
            EXPECT_NE(question.find(written), std::string::npos) << question;
        }
    }
}

}  // namespace
}  // namespace kiv
