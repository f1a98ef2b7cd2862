/*
 * Runs made-up command lines through readCommandLine and checks the fields it returns together
 * with what it prints on each standard stream. Most tests go through parse(), which builds an argv
 * like the one main receives, captures both streams around the call and hands everything back in a
 * Parsed. Two tests stand apart: one compares the option table g_cmdLineDesc entry by entry, the
 * other calls startupSettingsFile directly. The parsing tests share no state of their own, since
 * each call to parse() starts from a fresh argument list.
 */
#include "logic/app/commandline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiv {
namespace {

// The outcome of one command line: the fields read from it and the text written to each stream
// while it was read.
struct Parsed {
    CommandLineArgs args;
    std::string out, err;
};

// Takes the words without the program name, which it puts in front as argv[0]. The list is taken
// by value because the argv entries are writable pointers into these very strings.
Parsed parse(std::vector<std::string> words) {
    words.insert(words.begin(), "kivgui");
    std::vector<char*> argv;
    // The pointers go into the strings' own buffers, so words must not grow or change from here
    // on. An empty word still works: &w[0] is then its terminating null character.
    for (std::string& w : words) argv.push_back(&w[0]);
    // The closing null pointer is not an argument, so the count passed below comes from words and
    // not from argv: for {"-d"} it is 2 while argv holds 3 pointers.
    argv.push_back(nullptr);
    Parsed p;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    p.args = readCommandLine(static_cast<int>(words.size()), argv.data());
    // Both captures must be collected before returning, because googletest allows one capture per
    // stream at a time and some tests call parse() twice.
    p.err = ::testing::internal::GetCapturedStderr();
    p.out = ::testing::internal::GetCapturedStdout();
    return p;
}

std::string text(const wxString& s) {
    return s.utf8_string();
}

TEST(CommandLine, TheTableHasItsNineEntriesInOrder) {
    struct Entry {
        wxCmdLineEntryType kind;
        const char* shortName;
        const char* longName;
    };
    // Rows are compared by index, so a new option has to be added here at the same position as in
    // the table. The wxCMD_LINE_NONE row ends the table for the toolkit's parser.
    const std::vector<Entry> expected = {
        {wxCMD_LINE_SWITCH, "h", "help"},          {wxCMD_LINE_SWITCH, "d", "disableoutput"},
        {wxCMD_LINE_OPTION, "c", "coinheritance"}, {wxCMD_LINE_OPTION, "F", "fixed"},
        {wxCMD_LINE_OPTION, "m", "mcmc"},          {wxCMD_LINE_OPTION, "t", "tree"},
        {wxCMD_LINE_OPTION, "f", "kivrafile"},     {wxCMD_LINE_PARAM, nullptr, nullptr},
        {wxCMD_LINE_NONE, nullptr, nullptr},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_cmdLineDesc[i].kind, expected[i].kind);
        // EXPECT_STREQ takes two null pointers as equal but a null and an empty string as
        // different, so the last two rows demand names that are really null.
        EXPECT_STREQ(g_cmdLineDesc[i].shortName, expected[i].shortName);
        EXPECT_STREQ(g_cmdLineDesc[i].longName, expected[i].longName);
    }
    EXPECT_STREQ(g_cmdLineDesc[0].description, "displays help on the command line parameters");
    EXPECT_STREQ(g_cmdLineDesc[1].description,
                 "disables the graphical output, for large data files");
    EXPECT_STREQ(g_cmdLineDesc[2].description,
                 "Set (without loading) the data (coinheritance) filename");
    EXPECT_STREQ(g_cmdLineDesc[3].description,
                 "Set (without loading) the fixed continent filename");
    EXPECT_STREQ(g_cmdLineDesc[4].description, "Set (without loading) the Kivra MCMC filename");
    EXPECT_STREQ(g_cmdLineDesc[5].description, "Set (without loading) the Kivra Tree filename");
    EXPECT_STREQ(g_cmdLineDesc[6].description, "Load a Kivra settings file");
    EXPECT_STREQ(g_cmdLineDesc[7].description, "Load a Kivra settings file");
    // The optional flag is what lets a command line without a settings file parse without an
    // error.
    EXPECT_EQ(g_cmdLineDesc[7].flags, wxCMD_LINE_PARAM_OPTIONAL);
    EXPECT_EQ(g_cmdLineDesc[0].flags, wxCMD_LINE_OPTION_HELP);
}

TEST(CommandLine, EachOptionSetsItsOwnFieldOnly) {
    const Parsed p = parse(
        {"-c", "data/run1/matrix.csv", "-F", "groups.txt", "-m", "run.xml", "-t", "tree.xml"});
    EXPECT_EQ(text(p.args.copyfile), "data/run1/matrix.csv");
    EXPECT_EQ(text(p.args.fixedfile), "groups.txt");
    EXPECT_EQ(text(p.args.mcmcfile), "run.xml");
    EXPECT_EQ(text(p.args.treefile), "tree.xml");
    EXPECT_TRUE(p.args.kivrafile.empty());
    EXPECT_TRUE(p.args.rungui);
    EXPECT_FALSE(p.args.disabledisplay);
    EXPECT_EQ(p.err, "");
    EXPECT_EQ(p.out, "");

    // Long names take their value either as the next word or after an equals sign; both spellings
    // are mixed here.
    const Parsed longNames = parse(
        {"--coinheritance", "a.csv", "--fixed=b.txt", "--tree", "t.xml", "--kivrafile", "s.xml"});
    EXPECT_EQ(text(longNames.args.copyfile), "a.csv");
    EXPECT_EQ(text(longNames.args.fixedfile), "b.txt");
    EXPECT_EQ(text(longNames.args.treefile), "t.xml");
    EXPECT_EQ(text(longNames.args.kivrafile), "s.xml");
}

// -F and -f differ only in case yet fill different fields, so each half also checks that the other
// field stayed empty.
TEST(CommandLine, ShortNamesAreCaseSensitive) {
    const Parsed fixed = parse({"-F", "groups.txt"});
    EXPECT_EQ(text(fixed.args.fixedfile), "groups.txt");
    EXPECT_TRUE(fixed.args.kivrafile.empty());
    const Parsed settings = parse({"-f", "groups.txt"});
    EXPECT_EQ(text(settings.args.kivrafile), "groups.txt");
    EXPECT_TRUE(settings.args.fixedfile.empty());
}

TEST(CommandLine, ThePositionalSettingsFileWinsOverMinusF) {
    const Parsed p = parse({"-f", "a.xml", "b.xml"});
    EXPECT_EQ(text(p.args.kivrafile), "b.xml");
    EXPECT_EQ(p.err, "");
    const Parsed alone = parse({"b.xml"});
    EXPECT_EQ(text(alone.args.kivrafile), "b.xml");
}

TEST(CommandLine, TheHelpSwitchPrintsTheUsageAndOpensNoWindow) {
    // The switch sits between two options to show where reading stops: the file of -c is kept, the
    // one of -t is not.
    const Parsed p = parse({"-c", "data.txt", "-h", "-t", "tree.xml"});
    EXPECT_FALSE(p.args.rungui);
    EXPECT_NE(p.err.find("Usage"), std::string::npos) << p.err;
    EXPECT_NE(p.err.find("Load a Kivra settings file"), std::string::npos);
    EXPECT_NE(p.err.find("--disableoutput"), std::string::npos);
    EXPECT_EQ(text(p.args.copyfile), "data.txt");
    EXPECT_TRUE(p.args.treefile.empty());  // after the switch: not read
    EXPECT_FALSE(parse({"--help"}).args.rungui);
}

TEST(CommandLine, AnErrorIsReportedWithTheUsageAndStopsTheParseThere) {
    // One faulty command line and the fields expected after it. Values read before the error stay,
    // and rungui stays true, unlike after the help switch.
    struct Case {
        std::vector<std::string> words;
        const char* copyfile;
        const char* treefile;
        bool rungui;
        bool disabledisplay;
    };
    const std::vector<Case> cases = {
        // unknown option: what follows it, the tree file and a help switch alike, is lost
        {{"-c", "data.txt", "-x", "-t", "tree.xml"}, "data.txt", "", true, false},
        {{"-c", "data.txt", "--unknown", "-h"}, "data.txt", "", true, false},
        // an option without its value
        {{"-c", "data.txt", "-t"}, "data.txt", "", true, false},
        // a second parameter
        {{"-c", "data.txt", "a.xml", "b.xml", "-t", "tree.xml"}, "data.txt", "", true, false},
        // characters after a switch: the toolkit takes the switch, then stops
        {{"-c", "data.txt", "-dx", "-t", "tree.xml"}, "data.txt", "", true, true},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& w : c.words) joined += w + " ";
        // Puts the words of the failing case into the message, since all cases share the same
        // checks.
        SCOPED_TRACE(joined);
        const Parsed p = parse(c.words);
        EXPECT_NE(p.err.find("Usage"), std::string::npos) << p.err;
        EXPECT_EQ(text(p.args.copyfile), c.copyfile);
        EXPECT_EQ(text(p.args.treefile), c.treefile);
        EXPECT_EQ(p.args.rungui, c.rungui);
        EXPECT_EQ(p.args.disabledisplay, c.disabledisplay);
    }
}

TEST(CommandLine, DisableOutputSaysSoOnTheStandardOutput) {
    const Parsed p = parse({"-d"});
    EXPECT_TRUE(p.args.disabledisplay);
    // An exact comparison, so the message must come once, with its newline and nothing else beside
    // it.
    EXPECT_EQ(p.out, "Initially disabling graphical output\n");
    EXPECT_TRUE(parse({"--disableoutput"}).args.disabledisplay);
    EXPECT_EQ(parse({}).out, "");
}

TEST(CommandLine, AnEmptyValueIsAnEmptyName) {
    // Covers an empty word after a short option and a long option with nothing after its equals
    // sign.
    const Parsed p = parse({"-c", "", "-f", "", "--tree="});
    EXPECT_TRUE(p.args.copyfile.empty());
    EXPECT_TRUE(p.args.kivrafile.empty());
    EXPECT_TRUE(p.args.treefile.empty());
    EXPECT_TRUE(p.args.rungui);
}

TEST(CommandLine, TheStartupSettingsFileKeepsADirectoryPartAndDefaultsToTheWorkingOne) {
    struct Case {
        const char* typed;
        const char* dir;
        const char* name;
    };
    // The directory is kept as typed, not made absolute: "../up/s.xml" splits into "../up" and
    // "s.xml". With no directory typed the path is ".", even when the name is empty too.
    const std::vector<Case> cases = {
        {"", ".", ""},
        {"b.xml", ".", "b.xml"},
        {"sub/x.xml", "sub", "x.xml"},
        {"/tmp/abs/s.xml", "/tmp/abs", "s.xml"},
        {"../up/s.xml", "../up", "s.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const wxFileName f = startupSettingsFile(c.typed);
        EXPECT_EQ(text(f.GetPath()), c.dir);
        EXPECT_EQ(text(f.GetFullName()), c.name);
    }
}

}  // namespace
}  // namespace kiv
