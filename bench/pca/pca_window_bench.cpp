// The PCA window at N = 2000 and 5000 simulated individuals in ten planted groups, each
// row timed the way the window used to do it and the way it does now, in one run:
//   - Plot > PCA until the window shows: before, the whole decomposition in single
//     precision and two component boxes of N names; now the ten leading components in
//     double precision and two spin boxes. The counter PeakMB is the resident memory the
//     step adds at its peak, KeptMB what the open window still holds.
//   - the two component boxes at N = 5000: built, and the first one opened (GTK builds its
//     menu on the first opening), against two spin boxes;
//   - Export CSV Data at N = 5000 from all components: one string written at once, against
//     lines streamed into the file; and the full double-precision decomposition the export
//     computes first, on its own.
// Runs under a display:  scripts/with-xvfb.sh build-rel/kivgui_pca_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "bench/pca/pca_old_path.h"
#include "bench/window_bench.h"
#include "dataset/inputdata.h"
#include "dataset/inputdata_format.h"
#include "gui/plots/pca.h"
#include "gui/plots/plotexport.h"
#include "kiv/data.h"
#include "kiv/pcasolver.h"
#include "kiv/replacingfile.h"
#include "logic/plots/pcaresult.h"
#include "logic/plots/plotcontrols.h"
#include "logic/plots/plotcsv.h"
#include "tools/simdata.h"

namespace {

struct Scene {
    explicit Scene(int n) {
        kivsim::SimOptions opts;
        opts.n = n;
        opts.k = 10;
        opts.seed = static_cast<unsigned long>(n);
        sim = kivsim::simulate(opts);
        data.d = std::make_unique<kiv::Data>(&sim.matrix, sim.names);
        char name[] = "/tmp/kiv_pca_bench.XXXXXX";
        dir = mkdtemp(name);
    }
    ~Scene() {
        std::remove((dir + "/table.csv").c_str());
        rmdir(dir.c_str());
    }
    kivsim::SimData sim;
    InputData data, data2;
    std::string dir;
};

Scene& scene(int n) {
    static std::map<int, std::unique_ptr<Scene>> made;
    auto& s = made[n];
    if (!s) s = std::make_unique<Scene>(n);
    return *s;
}

double residentMB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
    return -1;
}

// Lets the peak resident memory start again from what is resident now.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void pumpUntilShown(wxWindow* w) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!w->IsShownOnScreen() && std::chrono::steady_clock::now() < until) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < 5; ++i) wxTheApp->Yield(true);
}

void destroyAndPump(wxWindow* w) {
    w->Destroy();
    for (int i = 0; i < 20; ++i) wxTheApp->Yield(true);
}

// The table as one string, every field appended through a temporary.
std::string oldPcaCsvText(const std::vector<std::string>& componentNames,
                          const std::vector<double>& eigenvalues,
                          const std::vector<std::vector<double>>& components,
                          const std::vector<std::string>& names) {
    auto number = [](double v) { return kiv::formatC("%g", v); };
    std::string text = "Label";
    for (const std::string& name : componentNames) text += "," + kiv::csvField(name);
    text += "\nEigenvalue";
    for (double e : eigenvalues) text += "," + number(e);
    text += "\n";
    for (std::size_t j = 0; j < names.size(); ++j) {
        text += kiv::csvField(names[j]);
        for (const std::vector<double>& component : components)
            text += "," + number(j < component.size() ? component[j] : -1.0);
        text += "\n";
    }
    return text;
}

wxArrayString componentChoices(int n) {
    wxArrayString names;
    for (const std::string& s : kiv::componentNames(n)) names.Add(s);
    return names;
}

// The window as it was: the analysis of all components, then the frame with its two
// boxes of N names.
wxFrame* openOldWindow(Scene& s) {
    kivbench::OldPca pca = kivbench::oldFloatPca(s.sim.matrix);
    benchmark::DoNotOptimize(pca.svdM.data());
    auto* frame = new wxFrame(nullptr, wxID_ANY, "PCA plot", wxDefaultPosition, wxSize(720, 540));
    auto* panel = new wxPanel(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const wxArrayString names = componentChoices(s.data.d->getDim());
    sizer->Add(new wxComboBox(panel, wxID_ANY, names[0], wxDefaultPosition, wxSize(150, -1), names,
                              wxCB_READONLY));
    sizer->Add(new wxComboBox(panel, wxID_ANY, names[1], wxDefaultPosition, wxSize(150, -1), names,
                              wxCB_READONLY));
    panel->SetSizer(sizer);
    frame->Show();
    pumpUntilShown(frame);
    return frame;
}

wxFrame* openNewWindow(Scene& s) {
    PcaPlot* plot = openPcaPlot(&s.data, &s.data2);
    if (plot == nullptr) return nullptr;
    pumpUntilShown(plot);
    return plot;
}

void runWindow(benchmark::State& state, bool old) {
    Scene& s = scene(static_cast<int>(state.range(0)));
    double peak = 0, kept = 0;
    for (auto _ : state) {
        const double before = residentMB("VmRSS");
        resetPeak();
        wxFrame* w = old ? openOldWindow(s) : openNewWindow(s);
        if (w == nullptr) {
            state.SkipWithError("the window did not open");
            return;
        }
        peak = residentMB("VmHWM") - before;
        kept = residentMB("VmRSS") - before;
        state.PauseTiming();
        destroyAndPump(w);
        state.ResumeTiming();
    }
    state.counters["PeakMB"] = peak;
    state.counters["KeptMB"] = kept;
}

void BM_OpenPca_Old(benchmark::State& state) {
    runWindow(state, true);
}
void BM_OpenPca_New(benchmark::State& state) {
    runWindow(state, false);
}
BENCHMARK(BM_OpenPca_Old)->Arg(2000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPca_New)->Arg(2000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

void runBoxes(benchmark::State& state, bool old) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "boxes", wxDefaultPosition, wxSize(400, 300));
        auto* panel = new wxPanel(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        panel->SetSizer(sizer);
        frame->Show();
        pumpUntilShown(frame);
        if (old) {
            const wxArrayString names = componentChoices(n);
            auto* first = new wxComboBox(panel, wxID_ANY, names[0], wxDefaultPosition,
                                         wxSize(150, -1), names, wxCB_READONLY);
            sizer->Add(first);
            sizer->Add(new wxComboBox(panel, wxID_ANY, names[1], wxDefaultPosition, wxSize(150, -1),
                                      names, wxCB_READONLY));
            panel->Layout();
            wxTheApp->Yield(true);
            first->Popup();
            wxTheApp->Yield(true);
            first->Dismiss();
        } else {
            sizer->Add(new wxSpinCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                      wxSize(150, -1), wxSP_ARROW_KEYS, 1, n, 1));
            sizer->Add(new wxSpinCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                      wxSize(150, -1), wxSP_ARROW_KEYS, 1, n, 2));
            panel->Layout();
            wxTheApp->Yield(true);
        }
        state.PauseTiming();
        destroyAndPump(frame);
        state.ResumeTiming();
    }
}

void BM_ComponentBoxes_Old(benchmark::State& state) {
    runBoxes(state, true);
}
void BM_ComponentBoxes_New(benchmark::State& state) {
    runBoxes(state, false);
}
BENCHMARK(BM_ComponentBoxes_Old)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComponentBoxes_New)->Arg(5000)->Iterations(3)->Unit(benchmark::kMillisecond);

std::map<int, kiv::PcaComponents>& madeComponents() {
    static std::map<int, kiv::PcaComponents> made;
    return made;
}

// All components of the scene's matrix, made once for the table benchmarks.
const kiv::PcaComponents& allComponents(int n) {
    std::map<int, kiv::PcaComponents>& made = madeComponents();
    auto found = made.find(n);
    if (found != made.end()) return found->second;
    Scene& s = scene(n);
    std::vector<const std::vector<double>*> rows;
    for (const auto& r : s.sim.matrix) rows.push_back(&r);
    return made.emplace(n, kiv::PcaSolver(rows).all()).first->second;
}

void BM_FullDecomposition(benchmark::State& state) {
    Scene& s = scene(static_cast<int>(state.range(0)));
    std::vector<const std::vector<double>*> rows;
    for (const auto& r : s.sim.matrix) rows.push_back(&r);
    for (auto _ : state) {
        kiv::PcaComponents all = kiv::PcaSolver(rows).all([](int) { return true; });
        benchmark::DoNotOptimize(all.values.data());
        madeComponents()[static_cast<int>(state.range(0))] = std::move(all);
    }
}
BENCHMARK(BM_FullDecomposition)->Arg(2000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

void runCsv(benchmark::State& state, bool old) {
    const int n = static_cast<int>(state.range(0));
    Scene& s = scene(n);
    const kiv::PcaComponents& all = allComponents(n);
    const std::string path = s.dir + "/table.csv";
    for (auto _ : state) {
        if (old) {
            writePlotFile(
                path, oldPcaCsvText(kiv::componentNames(n), all.values, all.vectors, s.sim.names));
        } else {
            kiv::ReplacingFile file(path);
            file.open();
            kiv::writePcaCsv(*file.stream(), kiv::componentNames(n), all.values, all.vectors,
                             s.sim.names, [](int) { return true; });
            file.commit();
        }
    }
}

void BM_ExportCsv_Old(benchmark::State& state) {
    runCsv(state, true);
}
void BM_ExportCsv_New(benchmark::State& state) {
    runCsv(state, false);
}
BENCHMARK(BM_ExportCsv_Old)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCsv_New)->Arg(5000)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return kivbench::runWindowBenchmarks(argc, argv);
}
