// Start-up on a settings file that names a copy matrix of N simulated individuals, the
// coincidence of 1000 MCMC samples and a tree: how long the user looks at no window, that
// is the seconds from the start until the main window is first drawn, and until the
// workspace is loaded. Side by side: the settings file read before the window is drawn (as
// start-up did), and start-up as it is now (the window drawn, then the file read under its
// progress dialog). Also the peak memory of such a workspace with the PCA window open.
// Runs under a display:
//   scripts/with-xvfb.sh build/kivgui_startup_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "bench/bench_support.h"
#include "bench/window_bench.h"
#include "dataset/inputdata.h"
#include "gui/app/kivgui.h"
#include "gui/app/mainwin.h"
#include "gui/plots/pca.h"
#include "logic/files/settings_io.h"
#include "tools/simdata.h"

namespace {

using Clock = std::chrono::steady_clock;

// The moment the main window is first painted.
class FirstPaint : public wxEventFilter {
  public:
    FirstPaint() { wxEvtHandler::AddFilter(this); }
    ~FirstPaint() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        if (painted || event.GetEventType() != wxEVT_PAINT) return Event_Skip;
        auto* w = dynamic_cast<wxWindow*>(event.GetEventObject());
        if (dynamic_cast<KivMainWindow*>(w ? wxGetTopLevelParent(w) : nullptr) != nullptr) {
            painted = true;
            at = Clock::now();
        }
        return Event_Skip;
    }
    bool painted = false;
    Clock::time_point at;
};

void pumpUntilPainted(const FirstPaint& paint) {
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (!paint.painted && Clock::now() < end) {
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A settings file naming a data file of n individuals in 10 planted groups, an MCMC result
// file of `blocks` samples of them and their tree, all three in use; written once per n and
// blocks.
std::string settingsFileFor(int n, int blocks) {
    const std::string dir =
        "/tmp/kivgui_startup_bench_" + std::to_string(n) + "_" + std::to_string(blocks);
    const std::string settings = dir + "/s.xml";
    if (std::ifstream(settings)) return settings;
    std::system(("mkdir -p " + dir).c_str());
    kivsim::SimOptions opts;
    opts.n = n;
    opts.k = 10;
    opts.seed = 7;
    const kivsim::SimData sim = kivsim::simulate(opts);
    {
        std::ofstream data(dir + "/data.csv");
        kivsim::writeCopyFile(data, sim, 5);
        std::ofstream mcmc(dir + "/mcmc.xml");
        kivsim::writePlantedResultFile(mcmc, sim, blocks, dir + "/data.csv");
        std::ofstream tree(dir + "/tree.xml");
        kivsim::writePlantedTreeFile(tree, sim);
    }
    std::ofstream(settings) << "<kvgui_settings>\n<values>\n<copyfile>data.csv</copyfile>\n"
                            << "<copydir>" << dir << "</copydir>\n"
                            << "<mcmcfile>mcmc.xml</mcmcfile>\n<mcmcdir>" << dir << "</mcmcdir>\n"
                            << "<mcmcburnin>0</mcmcburnin>\n<mcmcrunlength>" << blocks
                            << "</mcmcrunlength>\n<mcmcskip>1</mcmcskip>\n"
                            << "<treefile>tree.xml</treefile>\n<treedir>" << dir << "</treedir>\n"
                            << "<usingcopymat>1</usingcopymat>\n<usingpcm>1</usingpcm>\n"
                            << "<usingtree>1</usingtree>\n</values>\n"
                            << "<values2>\n</values2>\n<settings>\n</settings>\n"
                            << "</kvgui_settings>\n";
    return settings;
}

// The coincidence of 1000 samples, as start-up was timed on.
const int kStartUpBlocks = 1000;

void report(benchmark::State& state, Clock::time_point start, const FirstPaint& paint,
            Clock::time_point loaded) {
    const double painted = std::chrono::duration<double>(paint.at - start).count();
    state.SetIterationTime(painted);
    state.counters["first_paint_s"] = painted;
    state.counters["loaded_s"] = std::chrono::duration<double>(loaded - start).count();
}

// As start-up was: the window shown, the settings file read at once, the window drawn when
// the event loop next runs.
void BM_StartUp_ReadBeforeDrawn(benchmark::State& state) {
    const std::string settings = settingsFileFor(static_cast<int>(state.range(0)), kStartUpBlocks);
    for (auto _ : state) {
        std::cout.setstate(std::ios::failbit);
        FirstPaint paint;
        const auto start = Clock::now();
        auto* window = new KivMainWindow("Kivra GUI");
        SettingsIO io(window);
        window->setSettings(&io);
        window->setShowDisplay(true);
        window->Show(true);
        io.setFileName(wxFileName(settings));
        const auto record = io.readWorkspace();
        io.restoreWorkspace(*record, nullptr);
        window->setShowDisplay(true);
        const auto loaded = Clock::now();
        pumpUntilPainted(paint);
        std::cout.clear();
        report(state, start, paint, loaded);
        window->Destroy();
        wxYield();
    }
}

// Start-up as it is: the window drawn first, then the file read under its progress dialog.
void BM_StartUp_DrawnThenRead(benchmark::State& state) {
    const std::string settings = settingsFileFor(static_cast<int>(state.range(0)), kStartUpBlocks);
    for (auto _ : state) {
        std::cout.setstate(std::ios::failbit);
        FirstPaint paint;
        kiv::CommandLineArgs args;
        args.kivrafile = settings;
        std::unique_ptr<SettingsIO> io;
        const auto start = Clock::now();
        KivMainWindow* window = startMainWindow(args, &io);
        const auto loaded = Clock::now();
        pumpUntilPainted(paint);
        std::cout.clear();
        report(state, start, paint, loaded);
        window->Destroy();
        wxYield();
    }
}

// The peak memory of the program with a workspace of N individuals (copy file, the
// coincidence of 100 samples, the tree) and the PCA window of its copy matrix open: the
// process's peak from start-up until the PCA window is shown, and what stays resident.
void BM_WorkspaceAndPcaWindow_PeakMemory(benchmark::State& state) {
    const std::string settings = settingsFileFor(static_cast<int>(state.range(0)), 100);
    for (auto _ : state) {
        std::cout.setstate(std::ios::failbit);
        kivbench::resetPeak();
        kiv::CommandLineArgs args;
        args.kivrafile = settings;
        std::unique_ptr<SettingsIO> io;
        KivMainWindow* window = startMainWindow(args, &io);
        wxYield();
        state.counters["workspace_peak_MB"] = kivbench::peakResidentMB();
        PcaPlot* pca = openPcaPlot(window->getInputData(), window->getInputData2());
        wxYield();
        state.counters["with_pca_peak_MB"] = kivbench::peakResidentMB();
        state.counters["resident_MB"] = kivbench::residentMB();
        std::cout.clear();
        if (pca != nullptr) pca->Destroy();
        window->Destroy();
        wxYield();
    }
}

BENCHMARK(BM_WorkspaceAndPcaWindow_PeakMemory)
    ->Arg(5000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUp_ReadBeforeDrawn)
    ->Arg(2000)
    ->Arg(5000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUp_DrawnThenRead)
    ->Arg(2000)
    ->Arg(5000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return kivbench::runWindowBenchmarks(argc, argv);
}
