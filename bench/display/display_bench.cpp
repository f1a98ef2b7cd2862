// The matrix display at N = 500, 2000 and 5000 individuals in 10 populations with a tree,
// in the default 850 x 850 heatmap: what a user waits for when the view, the data, the
// limits, the order, the size or the colour scale change, a cached repaint, a scroll step
// on a 5000 x 5000-pixel display, a tree click, and the label strips and trees; the peak
// memory and scroll steps of a left tree 31000 pixels thick in a 32000 x 32000 display, its
// picture kept in part or whole; and the drawing of one rectangle per cell for comparison.
// Runs under a display:
//   scripts/with-xvfb.sh build/kivgui_display_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/scrolwin.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "bench/bench_support.h"
#include "bench/window_bench.h"
#include "dataset/inputdata.h"
#include "gui/display/heatmap.h"
#include "gui/display/panelpicture.h"
#include "gui/display/showlabels.h"
#include "gui/display/showtree.h"
#include "gui/display/wholedisplay.h"
#include "kiv/node.h"
#include "logic/display/treegeometry.h"
#include "logic/display/visgrid.h"
#include "tools/simdata.h"

namespace {

constexpr int kPopulations = 10;

// A balanced newick subtree over leaves [a, b) of names; populations are whole subtrees.
std::string subtree(const std::vector<std::string>& names, int a, int b, double age) {
    // A single row ends the recursion. The range must not be empty: with a == b the halves would
    // be empty again and the calls would not end.
    if (b - a == 1) return names[static_cast<std::size_t>(a)] + ":" + std::to_string(age);
    const int m = (a + b) / 2;
    // Half the age goes to the branch above this node and half to what lies below it. With age
    // 0.05 the branch is 0.025 and the children get 0.025, so every leaf lies 0.05 below the top
    // however the rows divide, up to the six decimals of to_string.
    const double child = age * 0.5;
    return "(" + subtree(names, a, m, child) + "," + subtree(names, m, b, child) +
           "):" + std::to_string(age - child);
}

std::string populationsTree(const kivsim::SimData& sim, const std::vector<int>& starts, int a,
                            int b) {
    // a and b count populations here, not rows. The rows of population a run from starts[a] up to
    // but not including starts[a + 1], so starts needs one entry more than there are populations.
    if (b - a == 1) {
        const int lo = starts[static_cast<std::size_t>(a)],
                  hi = starts[static_cast<std::size_t>(a) + 1];
        // A population of one row must be written as a leaf, because halving it would hand subtree
        // an empty range. Its length of 1.0 equals the 0.05 + 0.95 of a larger population, so the
        // tips stay level.
        if (hi - lo == 1) return sim.names[static_cast<std::size_t>(lo)] + ":1.0";
        const int m = (lo + hi) / 2;
        return "(" + subtree(sim.names, lo, m, 0.05) + "," + subtree(sim.names, m, hi, 0.05) +
               ")0.5:0.95";
    }
    const int m = (a + b) / 2;
    return "(" + populationsTree(sim, starts, a, m) + "," + populationsTree(sim, starts, m, b) +
           "):1.0";
}

// One data set of n simulated individuals with its tree, in a frame like the main window's.
struct Scene {
    explicit Scene(int n) {
        // mkdtemp writes the generated name into this array, so it must be a writable array and
        // not a string literal.
        char name[] = "/tmp/kiv_bench.XXXXXX";
        dir = mkdtemp(name);
        kivsim::SimOptions opts;
        opts.n = n;
        opts.k = kPopulations;
        opts.seed = 11;
        const kivsim::SimData sim = kivsim::simulate(opts);
        {
            // The block closes the file before readCopyFile opens it.
            std::ofstream out(dir + "/sim.csv");
            kivsim::writeCopyFile(out, sim, 0.5);
        }
        std::vector<int> starts;
        std::string pops;
        for (int i = 0; i < n; ++i) {
            // A population starts wherever the group differs from the row before, which relies on
            // the rows of a group being consecutive. Groups 0, 0, 1 of names a, b, c give (a,b)(c)
            // and starts 0, 2.
            if (i == 0 || sim.group[static_cast<std::size_t>(i)] != sim.group[i - 1]) {
                if (i > 0) pops += ")";
                pops += "(";
                starts.push_back(i);
            } else {
                pops += ",";
            }
            pops += sim.names[static_cast<std::size_t>(i)];
        }
        pops += ")";
        // The closing entry gives the last population its end: starts 0, 2 become 0, 2, 3 for
        // three rows.
        starts.push_back(n);
        {
            std::ofstream out(dir + "/tree.xml");
            out << "<?xml version = '1.0' encoding = 'UTF-8'?>\n<outputFile>\n<Iteration>\n<Pop>"
                << pops << "</Pop>\n</Iteration>\n<Tree>"
                << populationsTree(sim, starts, 0, static_cast<int>(starts.size()) - 1)
                << ";</Tree>\n</outputFile>\n";
        }
        data.setCopyDir(dir);
        data.setCopyName("sim.csv");
        // The matrix is read first because the tree refers to its rows.
        if (!data.readCopyFile() || !data.readTree(wxString(dir + "/tree.xml")))
            throw std::string("the benchmark data set did not load");
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(1100, 1000));
        auto* scrolled = new wxScrolledWindow(frame, wxID_ANY);
        display = new KivDisplay(&data, &data2, scrolled, wxID_ANY);
        display->setTreeXVis(true);
        display->setTreeYVis(true);
        display->setSize(wxSize(1100, 1000));  // heatmap 850 x 850 between trees, labels, bar
        display->fit(false);
        frame->Show();
        // Handles the pending show and size events now. No event loop runs later, and the
        // benchmarks take the client sizes of the panels for their canvases.
        wxYield();
    }
    std::string dir;
    // The display is given the addresses of both data sets, so a Scene must stay where it was
    // built; scene() keeps it behind a unique_ptr. No file is loaded into data2.
    InputData data, data2;
    wxFrame* frame;
    KivDisplay* display;
};

// Builds a scene on the first request for a size and keeps it until the program ends. The
// benchmarks share it, so display settings changed by one are put back before it returns. If the
// constructor throws, the entry stays null and the next request tries again.
Scene& scene(int n) {
    static std::map<int, std::unique_ptr<Scene>> scenes;
    auto& s = scenes[n];
    if (!s) s = std::make_unique<Scene>(n);
    return *s;
}

struct Canvas {
    explicit Canvas(wxSize s) : bmp(s.x, s.y), dc(bmp) {}
    // bmp must be declared before dc: members are built in this order, and dc draws into the
    // bitmap. On destruction dc lets go of it first.
    wxBitmap bmp;
    wxMemoryDC dc;
};

// ru_maxrss is in kilobytes on Linux and is the peak of the whole process so far. It never falls,
// so the figure includes scenes and pictures of the benchmarks that ran before.
void reportMemory(benchmark::State& state) {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
    state.counters["cores"] = std::thread::hardware_concurrency();
}

void BM_ViewChange(benchmark::State& state) {
    Scene& s = scene(static_cast<int>(state.range(0)));
    Heatmap* h = s.display->heatmap;
    Canvas c(h->GetClientSize());
    bool coincidence = false;
    for (auto _ : state) {
        // Switching on every iteration means that no two successive paints ask for the same view,
        // so a picture kept from the last one cannot serve.
        coincidence = !coincidence;  // raw data and aggregated data in turn
        s.display->setDataVis(coincidence ? DATAVIS_AGDATA : DATAVIS_DATA);
        h->show(c.dc);
    }
    s.display->setDataVis(DATAVIS_DATA);
    reportMemory(state);
}

void BM_LimitsChange(benchmark::State& state) {
    Scene& s = scene(static_cast<int>(state.range(0)));
    Heatmap* h = s.display->heatmap;
    Canvas c(h->GetClientSize());
    bool fixed = false;
    for (auto _ : state) {
        fixed = !fixed;
        // The upper limit alternates between 5 and -1, so each paint has different limits from the
        // one before. The -1 is put back after the loop.
        s.display->setScaleMax(fixed ? 5.0 : -1);
        h->show(c.dc);
    }
    s.display->setScaleMax(-1);
    reportMemory(state);
}

void BM_OrderChange(benchmark::State& state) {
    Scene& s = scene(static_cast<int>(state.range(0)));
    Heatmap* h = s.display->heatmap;
    Canvas c(h->GetClientSize());
    // The first picture is drawn outside the timing, so the loop measures the reaction to a new
    // order alone.
    h->show(c.dc);
    for (auto _ : state) {
        // The order is changed in the data without any call to the display, so show itself has to
        // notice it. The positions used need more than 20 individuals.
        std::swap(s.data.order[10], s.data.order[20]);  // another window reorders
        h->show(c.dc);
    }
    reportMemory(state);
}

void BM_ColourScaleChange(benchmark::State& state) {
    Scene& s = scene(static_cast<int>(state.range(0)));
    Heatmap* h = s.display->heatmap;
    Canvas c(h->GetClientSize());
    bool other = false;
    for (auto _ : state) {
        other = !other;
        // A two-colour scale and the default scale take turns, so each paint follows a change of
        // colours.
        if (other)
            s.display->setColours({{1, 1, 1}, {0, 0, 0}}, {1, 0});
        else
            h->defaultColours();
        h->show(c.dc);
    }
    h->defaultColours();
    reportMemory(state);
}

void BM_SizeChange(benchmark::State& state) {
    Scene& s = scene(static_cast<int>(state.range(0)));
    Heatmap* h = s.display->heatmap;
    bool smaller = false;
    for (auto _ : state) {
        smaller = !smaller;
        // Ten pixels either way are enough to change the size of the heatmap and of the picture it
        // needs.
        s.display->setSize(smaller ? wxSize(1090, 990) : wxSize(1100, 1000));
        s.display->fit(false);
        // The canvas is made inside the loop because the client size changes with every fit.
        Canvas c(h->GetClientSize());
        h->show(c.dc);
    }
    s.display->setSize(wxSize(1100, 1000));
    s.display->fit(false);
    reportMemory(state);
}

void BM_CachedRepaint(benchmark::State& state) {
    Scene& s = scene(static_cast<int>(state.range(0)));
    Heatmap* h = s.display->heatmap;
    Canvas c(h->GetClientSize());
    h->show(c.dc);
    // Counted after the first drawing. If the count has moved by the end, the loop rendered
    // instead of copying the kept picture, and the result is rejected.
    const long renders = h->renders();
    for (auto _ : state) h->paintRegion(c.dc, wxRect(wxPoint(0, 0), h->GetClientSize()));
    if (h->renders() != renders) state.SkipWithError("the picture was rendered again");
    reportMemory(state);
}

void BM_ScrollStep(benchmark::State& state) {
    Scene& s = scene(static_cast<int>(state.range(0)));
    Heatmap* h = s.display->heatmap;
    s.display->setSize(wxSize(5000, 5000));
    s.display->fit(false);
    // Read after fit, which lays the panels out for the new size.
    const wxSize hs = h->GetClientSize();
    Canvas c(hs);
    h->paintRegion(c.dc, wxRect(0, 0, hs.x, 50));  // the picture, rendered once
    int y = 0;
    for (auto _ : state) {
        // The strip moves down 50 pixels and wraps before it reaches the bottom: for a height of
        // 4850, y runs 50, 100, up to 4750 and then 0. The heatmap must be more than 50 pixels
        // high.
        y = (y + 50) % (hs.y - 50);
        h->paintRegion(c.dc, wxRect(0, y, hs.x, 50));  // the strip a 50-pixel scroll exposes
    }
    state.counters["heatmap_px"] = static_cast<double>(hs.x) * hs.y;
    // The kept picture (4 bytes a pixel) and the image it is rendered into (3 bytes).
    state.counters["picture_MB"] = static_cast<double>(hs.x) * hs.y * 7 / 1e6;
    reportMemory(state);
    // The scene is shared, so the default size is restored for the benchmarks that follow.
    s.display->setSize(wxSize(1100, 1000));
    s.display->fit(false);
}

void BM_TreeClick(benchmark::State& state) {
    Scene& s = scene(static_cast<int>(state.range(0)));
    Heatmap* h = s.display->heatmap;
    ShowTree* tree = s.display->treeY;
    Canvas c(h->GetClientSize());
    h->show(c.dc);
    for (auto _ : state) {
        // Root, panel size and geometry are fetched again for each click, since the click before
        // it laid the tree out anew and may have moved the node.
        kiv::Node* root = s.data.getRoot();
        const wxSize ts = tree->GetClientSize();
        const TreeGeometry g = treeGeometry(true, ts.x, ts.y, s.display->visgrid->getMaxX(),
                                            s.display->visgrid->treewidth, root->age);
        // The root's pixel position comes from the same layout values the display holds, so the
        // click lands on the node.
        const TreePoint p = nodePoint(g, tree->getLefting(root), root->age);
        wxMouseEvent ev(wxEVT_LEFT_DOWN);
        ev.SetEventObject(tree);
        ev.m_x = p.x;
        ev.m_y = p.y;
        // The event is handed straight to the tree's handlers and is finished when the call
        // returns, so no real pointer or event loop is needed.
        tree->ProcessWindowEvent(ev);  // swaps the root's subtrees, lays the tree out again
        h->show(c.dc);                 // and the heatmap shows the new order
    }
    reportMemory(state);
}

// Draws the given panels in turn, each into a canvas of its own size. The canvases are made before
// the loop so that allocating bitmaps is not timed, and are held by pointer because a device
// context cannot be copied.
void showPanels(benchmark::State& state, std::vector<wxVirtualPanel*> panels) {
    std::vector<std::unique_ptr<Canvas>> canvases;
    for (wxVirtualPanel* p : panels)
        canvases.push_back(std::make_unique<Canvas>(p->GetClientSize()));
    for (auto _ : state)
        for (std::size_t k = 0; k < panels.size(); ++k) panels[k]->show(canvases[k]->dc);
    reportMemory(state);
}

void BM_LabelStrips(benchmark::State& state) {
    Scene& s = scene(static_cast<int>(state.range(0)));
    showPanels(state, {s.display->labelX, s.display->labelY});
}

// The first drawing of both strips, by strips that have never measured or laid out a name:
// what a change of label size or a newly loaded data set costs.
void BM_LabelStripsFirstDraw(benchmark::State& state) {
    Scene& s = scene(static_cast<int>(state.range(0)));
    ShowLabels* shown[] = {s.display->labelX, s.display->labelY};
    std::vector<std::unique_ptr<Canvas>> canvases;
    for (ShowLabels* p : shown) canvases.push_back(std::make_unique<Canvas>(p->GetClientSize()));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<ShowLabels*> fresh;
        for (ShowLabels* p : shown) {
            // A new strip has nothing measured yet, which is the state to be timed. The comparison
            // with labelY tells the strip which of the two it stands for.
            auto* strip = new ShowLabels(&s.data, s.display->visgrid, p == s.display->labelY,
                                         s.display, wxID_ANY);
            // The strip takes the place and size of the one it copies, so that it matches the
            // canvas made for that panel.
            strip->SetSize(p->GetRect());
            fresh.push_back(strip);
        }
        state.ResumeTiming();
        for (std::size_t k = 0; k < fresh.size(); ++k) fresh[k]->show(canvases[k]->dc);
        state.PauseTiming();
        // The strips are children of the display, and deleting one takes it off the display's list
        // of children. Without this they would pile up with every iteration.
        for (ShowLabels* strip : fresh) delete strip;
        state.ResumeTiming();
    }
    reportMemory(state);
}

// A repaint of both strips and both trees on screen when nothing they show has changed (a
// scroll step, a window uncovered): each copies its kept picture.
void BM_LabelsAndTreesRepaint(benchmark::State& state) {
    Scene& s = scene(static_cast<int>(state.range(0)));
    wxWindow* panels[] = {s.display->labelX, s.display->labelY, s.display->treeX, s.display->treeY};
    // Everything is painted once before counting, so that the kept pictures exist when the loop
    // starts.
    for (wxWindow* p : panels) p->Refresh();
    wxYield();
    const long before = s.display->labelX->pictureDraws() + s.display->treeX->pictureDraws();
    for (auto _ : state) {
        for (wxWindow* p : panels) {
            // Refresh only marks the panel as out of date; Update paints it at once. Without
            // Update the requests would wait for an event loop that is not running.
            p->Refresh();
            p->Update();
        }
    }
    if (s.display->labelX->pictureDraws() + s.display->treeX->pictureDraws() != before)
        state.SkipWithError("a strip or tree was drawn again");
    reportMemory(state);
}

// The display at 32000 x 32000 with a left tree 31000 pixels thick, in a frame that shows
// about 1100 x 1000 of it, at N individuals (the second range): the peak memory of the
// program while the tree is painted, keeping a picture of the whole panel (first range 1:
// the path before the bound) or of the part on the screen (0).
void sizeDisplay(Scene& s, wxSize size, int treeX) {
    s.display->setSize(size);
    s.display->SetSize(size);
    s.display->setXtreeSize(treeX);
    s.display->fit(false);
    wxYield();
}

// The resident memory of the process now, in MB (VmRSS of /proc/self/status).
double residentMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

void BM_HugeTreePaintPeakMemory(benchmark::State& state) {
    Scene& s = scene(static_cast<int>(state.range(1)));
    const bool whole = state.range(0) == 1;
    sizeDisplay(s, wxSize(32000, 32000), 31000);
    ShowTree* tree = s.display->treeX;
    s.display->Refresh();
    s.display->Update();
    wxYield();
    double peak = 0, before = 0;
    for (auto _ : state) {
        tree->keptPicture().setLimitPixels(whole ? (1LL << 60) : kMaxPanelPixels);
        before = residentMB();
        kivbench::resetPeak();
        tree->Refresh();
        tree->Update();
        peak = kivbench::peakResidentMB();
    }
    const wxRect kept = tree->keptPicture().keptArea();
    state.counters["peak_MB"] = peak;
    state.counters["added_MB"] = peak - before;
    state.counters["kept_px"] = static_cast<double>(kept.width) * kept.height;
    tree->keptPicture().setLimitPixels(kMaxPanelPixels);
    sizeDisplay(s, wxSize(1100, 1000), 50);
}

// A scroll step of 50 pixels down the same display: the left tree draws the part that
// comes into view (range 0) or copies it from its whole picture (range 1).
void BM_HugeTreeScrollStep(benchmark::State& state) {
    Scene& s = scene(static_cast<int>(state.range(1)));
    const bool whole = state.range(0) == 1;
    sizeDisplay(s, wxSize(32000, 32000), 31000);
    ShowTree* tree = s.display->treeX;
    auto* scrolled = static_cast<wxScrolledWindow*>(s.display->GetParent());
    scrolled->SetScrollbars(10, 10, 3200, 3200);
    tree->keptPicture().setLimitPixels(whole ? (1LL << 60) : kMaxPanelPixels);
    tree->Refresh();
    tree->Update();
    const long draws = tree->pictureDraws();
    int y = 0;
    for (auto _ : state) {
        y = (y + 5) % 3000;
        scrolled->Scroll(0, y);
        tree->Update();
    }
    state.counters["draws"] = static_cast<double>(tree->pictureDraws() - draws);
    const wxRect kept = tree->keptPicture().keptArea();
    state.counters["kept_px"] = static_cast<double>(kept.width) * kept.height;
    scrolled->Scroll(0, 0);
    tree->keptPicture().setLimitPixels(kMaxPanelPixels);
    sizeDisplay(s, wxSize(1100, 1000), 50);
}

void BM_LeftLabels(benchmark::State& state) {
    Scene& s = scene(static_cast<int>(state.range(0)));
    showPanels(state, {s.display->labelX});
}

void BM_TreePanels(benchmark::State& state) {
    Scene& s = scene(static_cast<int>(state.range(0)));
    showPanels(state, {s.display->treeX, s.display->treeY});
}

void BM_LabelsAndTrees(benchmark::State& state) {
    Scene& s = scene(static_cast<int>(state.range(0)));
    showPanels(state, {s.display->labelX, s.display->labelY, s.display->treeX, s.display->treeY});
}

void BM_OneRectanglePerCell(benchmark::State& state) {
    Scene& s = scene(static_cast<int>(state.range(0)));
    Heatmap* h = s.display->heatmap;
    Canvas c(h->GetClientSize());
    // Draws every cell by itself, as the yardstick for the rendered picture of the other
    // benchmarks.
    for (auto _ : state) h->showCellByCell(c.dc);
    reportMemory(state);
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ViewChange)->Apply(sizes);
BENCHMARK(BM_LimitsChange)->Apply(sizes);
BENCHMARK(BM_OrderChange)->Apply(sizes);
BENCHMARK(BM_ColourScaleChange)->Apply(sizes);
BENCHMARK(BM_SizeChange)->Apply(sizes);
BENCHMARK(BM_CachedRepaint)->Apply(sizes);
BENCHMARK(BM_ScrollStep)->Apply(sizes);
BENCHMARK(BM_TreeClick)->Apply(sizes);
BENCHMARK(BM_LabelsAndTrees)->Apply(sizes);
BENCHMARK(BM_LabelStrips)->Apply(sizes);
BENCHMARK(BM_LabelStripsFirstDraw)->Apply(sizes);
BENCHMARK(BM_TreePanels)->Apply(sizes);
BENCHMARK(BM_LeftLabels)->Apply(sizes);
BENCHMARK(BM_LabelsAndTreesRepaint)->Apply(sizes);
BENCHMARK(BM_HugeTreePaintPeakMemory)
    ->Args({0, 5000})
    ->Args({1, 5000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HugeTreeScrollStep)->Args({0, 5000})->Args({1, 5000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneRectanglePerCell)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return kivbench::runWindowBenchmarks(argc, argv);
}
