#ifndef KIV_BENCH_WINDOW_BENCH_H
#define KIV_BENCH_WINDOW_BENCH_H

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <wx/app.h>
#include <wx/init.h>

namespace kivbench {

// The application object of a benchmark that opens windows: it starts nothing of its own
// and keeps running when the benchmark's frames close.
class WindowBenchApp : public wxApp {
  public:
    bool OnInit() override {
        SetExitOnFrameDelete(false);
        return true;
    }
};

// The main of such a benchmark: the toolkit started on the display (under Xvfb), the
// benchmarks run, the toolkit shut down. The application object is installed by hand, so
// that a benchmark may link the program's own windows, whose application class is declared
// with start-up.
inline int runWindowBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("GDK_BACKEND", "x11", 1);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    wxApp::SetInstance(new WindowBenchApp);
    if (!wxEntryStart(wxArgc, wxArgv)) return 2;
    if (!wxTheApp->CallOnInit()) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}

}  // namespace kivbench

#endif
