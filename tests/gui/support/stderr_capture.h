#ifndef KIV_TESTS_GUI_SUPPORT_STDERR_CAPTURE_H
#define KIV_TESTS_GUI_SUPPORT_STDERR_CAPTURE_H

#include <stdio.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace kiv::test {

// What the process writes on its standard error stream (file descriptor 2, where GTK
// writes its diagnostics) from construction until text() is read.
class StderrCapture {
  public:
    StderrCapture() : file(std::tmpfile()) {
        fflush(stderr);
        saved = dup(2);
        dup2(fileno(file), 2);
    }
    ~StderrCapture() {
        restore();
        std::fclose(file);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    std::string text() {
        restore();
        std::rewind(file);
        std::string out;
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, file)) > 0;) out.append(buf, n);
        return out;
    }

  private:
    void restore() {
        if (saved < 0) return;
        fflush(stderr);
        dup2(saved, 2);
        close(saved);
        saved = -1;
    }
    std::FILE* file;
    int saved = -1;
};

}  // namespace kiv::test

#endif
