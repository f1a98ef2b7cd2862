#ifndef KIV_TESTS_GUI_SUPPORT_WXTEST_SUPPORT_H
#define KIV_TESTS_GUI_SUPPORT_WXTEST_SUPPORT_H

#include <wx/app.h>
#include <wx/utils.h>

#include <chrono>
#include <thread>

namespace kiv::test {

// Runs pending toolkit events until done() holds or timeoutMs passes; true when it held.
template <class Done>
bool pumpUntil(Done done, int timeoutMs = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

inline void pumpFor(int ms) {
    pumpUntil([] { return false; }, ms);
}

}  // namespace kiv::test

#endif
