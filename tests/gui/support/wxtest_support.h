#ifndef KIV_TESTS_GUI_SUPPORT_WXTEST_SUPPORT_H
#define KIV_TESTS_GUI_SUPPORT_WXTEST_SUPPORT_H

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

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

// Answers every modal dialog opened while it lives, as a user would, and records what each
// said. A native message box ignores EndModal, so the hook answers it by its return value;
// other dialogs get act (when set) called on them once they are up, and are otherwise
// ended with answer.
class ModalAnswerer : public wxModalDialogHook {
  public:
    explicit ModalAnswerer(int answer = wxID_OK) : answer(answer) { Register(); }
    ~ModalAnswerer() override { Unregister(); }

    struct Seen {
        std::string title;
        std::string message;  // message boxes only
    };
    std::vector<Seen> seen;
    int answer;
    std::function<void(wxDialog*)> act;

    // A box's text as a user reads it: without the invisible break opportunities a
    // message box is given (logic/app/messagetext.h).
    static std::string asRead(wxString text) {
        text.Replace(wxString(wchar_t(0x200B)), "");
        return text.utf8_string();
    }

  protected:
    int Enter(wxDialog* dialog) override {
        Seen s{dialog->GetTitle().utf8_string(), ""};
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            s.message = asRead(box->GetMessage());
            seen.push_back(s);
            return answer;
        }
        seen.push_back(s);
        const int id = answer;
        auto action = act;
        dialog->CallAfter([dialog, id, action] {
            if (action)
                action(dialog);
            else
                dialog->EndModal(id);
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

}  // namespace kiv::test

#endif
