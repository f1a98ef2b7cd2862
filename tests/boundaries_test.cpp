// The layers of the source tree and what each may include:
//   kiv/      the model and inference: the standard library, GSL, Eigen, Spectra; no wx/ header
//   dataset/  the loaded data set: kiv/ and wxBase headers only
//   logic/    the windows' rules: kiv/, dataset/ and wxBase headers only
//   gui/      the windows: everything above and the toolkit
// A file may include from its own layer and the layers below it, never from one above.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Layers from the bottom up; a file may include from any layer at or below its own.
const std::vector<std::string> kLayers = {"kiv", "dataset", "logic", "gui"};

// wxBase headers the headless layers may use: strings, file names, the command line,
// message output, the toolkit's checks, threads and text helpers. Nothing that opens a
// window, draws or handles events.
const std::set<std::string> kWxBaseHeaders = {
    "wx/arrstr.h",    "wx/buffer.h",   "wx/cmdline.h", "wx/crt.h",      "wx/datetime.h",
    "wx/debug.h",     "wx/defs.h",     "wx/dir.h",     "wx/ffile.h",    "wx/file.h",
    "wx/filefn.h",    "wx/filename.h", "wx/intl.h",    "wx/log.h",      "wx/msgout.h",
    "wx/stopwatch.h", "wx/strconv.h",  "wx/string.h",  "wx/textfile.h", "wx/thread.h",
    "wx/tokenzr.h",   "wx/txtstrm.h",  "wx/utils.h",   "wx/wfstream.h", "wx/wxcrt.h",
};

int layerOf(const std::string& path) {
    const std::string top = path.substr(0, path.find('/'));
    for (std::size_t i = 0; i < kLayers.size(); ++i) {
        if (kLayers[i] == top) return static_cast<int>(i);
    }
    return -1;
}

std::vector<std::string> includesOf(const fs::path& file) {
    static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    std::vector<std::string> found;
    std::ifstream in(file);
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, include)) found.push_back(m[1]);
    }
    return found;
}

// Why `included` may not be included by a file of `layer`, or empty when it may.
std::string breach(int layer, const std::string& included) {
    const bool wx = included.compare(0, 3, "wx/") == 0;
    if (wx && layer == 0) return "a toolkit header in the model library";
    if (wx && layer < 3 && kWxBaseHeaders.count(included) == 0)
        return "a toolkit header beyond wxBase in a headless layer";
    const int target = layerOf(included);
    if (target > layer) return "an include from the layer above (" + kLayers[target] + "/)";
    return "";
}

// Every include below root that breaks a rule, as "FILE: INCLUDE: why".
std::vector<std::string> boundaryBreaches(const fs::path& root) {
    std::vector<std::string> found;
    for (const std::string& layerName : kLayers) {
        const fs::path dir = root / layerName;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            const std::string rel = fs::relative(entry.path(), root).generic_string();
            const int layer = layerOf(rel);
            for (const std::string& inc : includesOf(entry.path())) {
                const std::string why = breach(layer, inc);
                if (!why.empty()) found.push_back(rel + ": " + inc + ": " + why);
            }
        }
    }
    return found;
}

TEST(LayerBoundaries, TheSourceTreeKeepsThem) {
    const std::vector<std::string> found = boundaryBreaches(KIV_SOURCE_DIR);
    std::string all;
    for (const std::string& f : found) all += f + "\n";
    EXPECT_TRUE(found.empty()) << all;
}

// A small tree with one include planted per case: the check must find exactly that one.
class PlantedTree : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("kiv_layers_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        write("kiv/state.h", "#include <vector>\n#include \"kiv/data.h\"\n");
        write("dataset/inputdata.h", "#include <wx/string.h>\n#include \"kiv/state.h\"\n");
        write("logic/display/visgrid.h", "#include \"dataset/inputdata.h\"\n");
        write("gui/display/heatmap.h",
              "#include <wx/panel.h>\n#include \"logic/display/visgrid.h\"\n");
    }
    void TearDown() override { fs::remove_all(root); }
    void write(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    fs::path root;
};

TEST_F(PlantedTree, ACleanTreeHasNoBreach) {
    EXPECT_TRUE(boundaryBreaches(root).empty());
}

TEST_F(PlantedTree, EachPlantedBreachIsFound) {
    struct Case {
        const char* file;
        const char* include;
        const char* why;
    };
    const Case cases[] = {
        {"kiv/node.h", "<wx/string.h>", "a toolkit header in the model library"},
        {"dataset/runprogress.h", "<wx/progdlg.h>", "a toolkit header beyond wxBase"},
        {"logic/app/viewstate.h", "<wx/event.h>", "a toolkit header beyond wxBase"},
        {"logic/display/colourbar.h", "<wx/dc.h>", "a toolkit header beyond wxBase"},
        {"dataset/inputdata_runs.cpp", "\"logic/app/errorboundary.h\"", "the layer above (logic/)"},
        {"logic/display/labelplacement.cpp", "\"gui/display/showlabels.h\"",
         "the layer above (gui/)"},
        {"kiv/state_moves.cpp", "\"dataset/inputdata.h\"", "the layer above (dataset/)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write(c.file, std::string("#include ") + c.include + "\n");
        const std::vector<std::string> found = boundaryBreaches(root);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_NE(found[0].find(c.file), std::string::npos) << found[0];
        EXPECT_NE(found[0].find(c.why), std::string::npos) << found[0];
        fs::remove(root / c.file);
    }
}

}  // namespace
