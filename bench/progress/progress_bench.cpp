// A data set's runs through the real progress dialog against the same runs reporting to a
// silent progress object: Generate Sample (20,000 burn-in + 20,000 sampling iterations) at
// N = 300 and 1000, Generate Tree ("Observed") from that sample at N = 300 and 1000, and the copy
// matrix read at N = 1000 and 5000. "EveryStep" is the
// dialog updated on every report, as it was before the dialog showed only what is new.
// Runs under a display:
//   scripts/with-xvfb.sh build-rel/kivgui_progress_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>
#include <wx/progdlg.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "bench/bench_support.h"
#include "bench/window_bench.h"
#include "dataset/inputdata.h"
#include "dataset/runprogress.h"
#include "gui/app/progressdialog.h"
#include "tools/simdata.h"

namespace {

enum class Path { Silent, Dialog, EveryStep };

// The dialog as it was: every report goes to wxProgressDialog::Update.
class EveryStepProgress : public RunProgress {
  public:
    EveryStepProgress(wxWindow* parent, ProgressDialogAdapter::Run run)
        : dlg(ProgressDialogAdapter::title(run), ProgressDialogAdapter::message(run), 100, parent,
              ProgressDialogAdapter::style(run)) {}
    bool update(int percent) override {
        return dlg.Update(percent < 0 ? 0 : percent > 100 ? 100 : percent);
    }

  private:
    wxProgressDialog dlg;
};

// The time a run spends inside the dialog's updates, the rest being the run's own.
class TimedProgress : public RunProgress {
  public:
    explicit TimedProgress(RunProgress* inner) : inner(inner) {}
    bool update(int percent) override {
        const auto start = std::chrono::steady_clock::now();
        const bool going = inner->update(percent);
        spent += std::chrono::steady_clock::now() - start;
        return going;
    }
    double spentMs() const { return std::chrono::duration<double, std::milli>(spent).count(); }

  private:
    RunProgress* inner;
    std::chrono::steady_clock::duration spent{};
};

double lastDialogMs = 0;

// Silences the runs' console lines while one is measured.
class Quiet {
  public:
    Quiet() : out(std::cout.rdbuf(sink.rdbuf())) {}
    ~Quiet() { std::cout.rdbuf(out); }

  private:
    std::ostringstream sink;
    std::streambuf* out;
};

std::string tempDir() {
    static std::string dir;
    if (dir.empty()) {
        char pattern[] = "/tmp/kiv_progress_bench.XXXXXX";
        dir = mkdtemp(pattern);
    }
    return dir;
}

std::string simulatedFile(int n) {
    const std::string name = "sim" + std::to_string(n) + ".csv";
    const std::string path = tempDir() + "/" + name;
    if (!std::ifstream(path)) {
        kivsim::SimOptions opts;
        opts.n = n;
        opts.k = 10;
        opts.seed = 1;
        std::ofstream out(path);
        kivsim::writeCopyFile(out, kivsim::simulate(opts), 1.0);
    }
    return name;
}

// A shown frame holding the panel that parents the dialogs.
wxPanel* parentPanel() {
    static wxPanel* panel = nullptr;
    if (panel == nullptr) {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(50, 50), wxSize(300, 200));
        panel = new wxPanel(frame);
        frame->Show();
    }
    return panel;
}

InputData& loaded(int n) {
    static std::map<int, std::unique_ptr<InputData>> sets;
    std::unique_ptr<InputData>& set = sets[n];
    if (!set) {
        Quiet quiet;
        set = std::make_unique<InputData>();
        set->setCopyDir(tempDir());
        set->setCopyName(simulatedFile(n));
        set->setMcmcDir(tempDir());
        set->setMcmcName("run" + std::to_string(n) + ".xml");
        if (!set->readCopyFile()) std::cerr << "the simulated file could not be read\n";
        set->mcmcburnin = 20000;
        set->mcmcrunlength = 20000;
        set->mcmcskip = 200;
        set->mcmcconst = 1.0;
    }
    return *set;
}

bool runOnce(InputData& data, Path path, ProgressDialogAdapter::Run run,
             bool (*go)(InputData&, RunProgress*)) {
    Quiet quiet;
    switch (path) {
        case Path::Silent: {
            PlainRunProgress silent;
            return go(data, &silent);
        }
        case Path::Dialog: {
            ProgressDialogAdapter dialog(parentPanel(), run);
            TimedProgress timed(&dialog);
            const bool done = go(data, &timed);
            lastDialogMs = timed.spentMs();
            return done;
        }
        default: {
            EveryStepProgress dialog(parentPanel(), run);
            return go(data, &dialog);
        }
    }
}

void BM_GenerateSample(benchmark::State& state, Path path) {
    const int n = static_cast<int>(state.range(0));
    InputData& data = loaded(n);
    parentPanel();
    for (auto _ : state) {
        kivbench::quietGenerator(7);  // every path samples the same chain
        const bool done = runOnce(data, path, ProgressDialogAdapter::Run::Mcmc,
                                  [](InputData& d, RunProgress* p) { return d.runMCMC(p); });
        if (!done) state.SkipWithError("the run failed");
    }
    if (path == Path::Dialog) state.counters["ms_in_updates"] = lastDialogMs;
}

void BM_ReadCopyFile(benchmark::State& state, Path path) {
    const int n = static_cast<int>(state.range(0));
    InputData& data = loaded(n);
    parentPanel();
    for (auto _ : state) {
        const bool done = runOnce(data, path, ProgressDialogAdapter::Run::CopyFile,
                                  [](InputData& d, RunProgress* p) { return d.readCopyFile(p); });
        if (!done) state.SkipWithError("the read failed");
    }
}

// What showing any dialog costs a run, however short: opening it, its first and last
// values, closing it.
void BM_DialogOpenAndClose(benchmark::State& state) {
    parentPanel();
    for (auto _ : state) {
        ProgressDialogAdapter dialog(parentPanel(), ProgressDialogAdapter::Run::Mcmc);
        dialog.update(0);
        dialog.update(100);
    }
}
BENCHMARK(BM_DialogOpenAndClose)->UseRealTime()->Unit(benchmark::kMillisecond);

// One redraw of the dialog: wxProgressDialog::Update with a new value.
void BM_DialogUpdate(benchmark::State& state) {
    ProgressDialogAdapter dialog(parentPanel(), ProgressDialogAdapter::Run::Mcmc);
    int percent = 0;
    for (auto _ : state) {
        percent = percent % 99 + 1;
        dialog.dialog()->Update(percent);
    }
}
BENCHMARK(BM_DialogUpdate)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The tree build from the sample of a silent Generate Sample run, made once per N.
void BM_GenerateTree(benchmark::State& state, Path path) {
    const int n = static_cast<int>(state.range(0));
    InputData& data = loaded(n);
    parentPanel();
    static std::map<int, bool> sampled;
    if (!sampled[n]) {
        kivbench::quietGenerator(7);
        sampled[n] = runOnce(data, Path::Silent, ProgressDialogAdapter::Run::Mcmc,
                             [](InputData& d, RunProgress* p) { return d.runMCMC(p); });
        data.setTreeDir(tempDir());
        data.setTreeName("tree" + std::to_string(n) + ".xml");
        data.treetype = 1;
    }
    for (auto _ : state) {
        kivbench::quietGenerator(7);
        const bool done = runOnce(data, path, ProgressDialogAdapter::Run::Tree,
                                  [](InputData& d, RunProgress* p) { return d.generateTree(p); });
        if (!done) state.SkipWithError("the tree build failed");
    }
}

void sampleArgs(benchmark::internal::Benchmark* b) {
    b->Arg(300)->Arg(1000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

void treeArgs(benchmark::internal::Benchmark* b) {
    b->Arg(300)->Arg(1000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

void readArgs(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(5000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_GenerateSample, Silent, Path::Silent)->Apply(sampleArgs);
BENCHMARK_CAPTURE(BM_GenerateSample, Dialog, Path::Dialog)->Apply(sampleArgs);
BENCHMARK_CAPTURE(BM_GenerateSample, EveryStep, Path::EveryStep)->Apply(sampleArgs);
BENCHMARK_CAPTURE(BM_GenerateTree, Silent, Path::Silent)->Apply(treeArgs);
BENCHMARK_CAPTURE(BM_GenerateTree, Dialog, Path::Dialog)->Apply(treeArgs);
BENCHMARK_CAPTURE(BM_GenerateTree, EveryStep, Path::EveryStep)->Apply(treeArgs);
BENCHMARK_CAPTURE(BM_ReadCopyFile, Silent, Path::Silent)->Apply(readArgs);
BENCHMARK_CAPTURE(BM_ReadCopyFile, Dialog, Path::Dialog)->Apply(readArgs);
BENCHMARK_CAPTURE(BM_ReadCopyFile, EveryStep, Path::EveryStep)->Apply(readArgs);

}  // namespace

int main(int argc, char** argv) {
    return kivbench::runWindowBenchmarks(argc, argv);
}
