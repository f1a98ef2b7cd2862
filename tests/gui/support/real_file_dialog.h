#ifndef KIV_TESTS_GUI_SUPPORT_REAL_FILE_DIALOG_H
#define KIV_TESTS_GUI_SUPPORT_REAL_FILE_DIALOG_H

// Answers the toolkit's real file dialogs by typing into them, as a user does: once the
// dialog is on the screen, a helper thread runs xdotool to focus it, select everything in
// its name box, type the path and press Return (after Delete, which drops a completion the
// dialog may have put after the text). If the name box's list of completions opens late
// and takes that Return, Return is pressed again. When the dialog then asks whether a file
// that exists is to be replaced (GTK's own question, a window without a title), the answer
// is Return (Replace) or Escape (keep it), and after keeping it the whole dialog is
// cancelled with Escape (twice if the list of completions is open). What each dialog
// showed and whether it asked is recorded.
//
// A dialog's title is its message; the questions are found as untitled windows of this
// process. The hook answers only file dialogs: other dialogs pass on to later hooks.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace kiv::test {

class RealFileDialog : public wxModalDialogHook {
  public:
    enum class IfAsked { Replace, Keep };

    RealFileDialog() {
        // The file dialog keeps its settings in memory rather than looking for dconf.
        setenv("GSETTINGS_BACKEND", "memory", 1);
        Register();
    }
    ~RealFileDialog() override {
        Unregister();
        if (worker.joinable()) worker.join();
    }

    // The next file dialog gets path typed into its name box, then Return; a question
    // whether to replace a file is answered with ifAsked.
    void type(const std::string& path, IfAsked ifAsked = IfAsked::Replace) {
        answers.push_back({path, ifAsked, false});
    }
    // The next file dialog is closed with Escape.
    void cancel() { answers.push_back({"", IfAsked::Keep, true}); }

    struct Seen {
        std::string message;
        std::string directory;  // what the dialog started with
        std::string filename;
        std::string wildcard;
        long style = 0;
        bool askedToReplace = false;  // the dialog asked before replacing a file
        bool typed = false;           // the dialog was found and typed into
    };
    std::vector<Seen> seen;

  protected:
    // Other dialogs (message boxes) are left to the hooks after this one.
    int Enter(wxDialog* dialog) override {
        auto* files = dynamic_cast<wxFileDialog*>(dialog);
        if (files == nullptr) return wxID_NONE;
        // A file dialog passes here twice on the way to its loop; answer it once.
        if (!entered.insert(dialog).second) return wxID_NONE;
        Seen s;
        s.message = files->GetMessage().utf8_string();
        s.directory = files->GetDirectory().utf8_string();
        s.filename = files->GetFilename().utf8_string();
        s.wildcard = files->GetWildcard().utf8_string();
        s.style = files->GetWindowStyle();
        seen.push_back(s);
        Answer answer{"", IfAsked::Keep, true};
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        } else {
            ADD_FAILURE() << "a file dialog opened that the test did not expect: " << s.message;
        }
        if (worker.joinable()) worker.join();
        asked = false;
        typed = false;
        refused = false;
        worker = std::thread([this, answer, title = s.message] { answerDialog(title, answer); });
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override {
        if (entered.erase(dialog) == 0 || dynamic_cast<wxFileDialog*>(dialog) == nullptr) return;
        if (worker.joinable()) worker.join();
        if (!seen.empty()) {
            seen.back().askedToReplace = asked;
            seen.back().typed = typed;
        }
        if (refused) ADD_FAILURE() << "the file dialog did not take the path typed into it";
    }

  private:
    struct Answer {
        std::string path;
        IfAsked ifAsked;
        bool cancel;
    };

    static std::string quoted(const std::string& text) {
        std::string q = "'";
        for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    }
    static std::string regexOf(const std::string& text) {
        std::string r = "^";
        for (char c : text) {
            if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) r += '\\';
            r += c;
        }
        return r + "$";
    }
    static std::vector<std::string> linesOf(const std::string& command) {
        std::vector<std::string> lines;
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        if (!pipe) return lines;
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
            std::string line(buffer);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            if (!line.empty()) lines.push_back(line);
        }
        return lines;
    }
    // Every command is bounded in time: a focus that never comes must not hang the test.
    static void run(const std::string& command) {
        if (std::system(("timeout 20 " + command).c_str()) != 0)
            std::fprintf(stderr, "real_file_dialog: failed: %s\n", command.c_str());
    }
    // The visible windows of this process whose title matches the pattern.
    static std::vector<std::string> windowsNamed(const std::string& pattern) {
        return linesOf("xdotool search --all --onlyvisible --pid " + std::to_string(getpid()) +
                       " --name " + quoted(pattern) + " 2>/dev/null");
    }
    template <class Done>
    static bool waitFor(Done done, int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    // The name box's list of completions is open: a window of this process of the type
    // the toolkit gives to such lists.
    static bool showsCompletions() {
        for (const std::string& w : windowsNamed(""))
            for (const std::string& line : linesOf("xprop -id " + w + " _NET_WM_WINDOW_TYPE"))
                if (line.find("_NET_WM_WINDOW_TYPE_COMBO") != std::string::npos) return true;
        return false;
    }

    // Waits until the dialog is gone or asks its question; the answer is the question's
    // window, or empty.
    std::string waitForAnswer(const std::string& pattern) {
        std::string question;
        const auto answered = [&] {
            const auto questions = windowsNamed("^$");
            if (!questions.empty()) question = questions.front();
            return !question.empty() || windowsNamed(pattern).empty();
        };
        // The list of completions can open after the typing and then hold on to Return:
        // while it stays open and nothing else happens, Return is pressed again, as a user
        // does.
        const auto listHoldsReturn = [&] {
            if (!showsCompletions()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            return !answered() && showsCompletions();
        };
        for (int pressed = 0; pressed < 5; ++pressed) {
            bool held = false;
            const bool changed = waitFor(
                [&] {
                    if (answered()) return true;
                    held = listHoldsReturn();
                    return held;
                },
                15000);
            if (!changed || !held) return question;
            run("xdotool key Return");
        }
        waitFor(answered, 3000);
        return question;
    }

    // Escape closes a list of completions first, then the dialog.
    void cancelDialog(const std::string& window, const std::string& pattern) {
        for (int attempt = 0; attempt < 5 && !windowsNamed(pattern).empty(); ++attempt) {
            run("xdotool windowfocus --sync " + window);
            run("xdotool key Escape");
            waitFor([&] { return windowsNamed(pattern).empty(); }, 3000);
        }
    }

    void answerDialog(const std::string& title, const Answer& answer) {
        const std::string pattern = regexOf(title);
        std::string window;
        if (!waitFor(
                [&] {
                    const auto found = windowsNamed(pattern);
                    if (!found.empty()) window = found.front();
                    return !window.empty();
                },
                15000)) {
            std::fprintf(stderr, "real_file_dialog: the dialog \"%s\" did not appear\n",
                         title.c_str());
            return;
        }
        if (answer.cancel) {
            cancelDialog(window, pattern);
            return;
        }
        run("xdotool windowfocus --sync " + window);
        run("xdotool key --clearmodifiers ctrl+a");
        run("xdotool type --delay 5 -- " + quoted(answer.path));
        // A completion the dialog offers stands selected after the text: Delete drops it.
        run("xdotool key Delete Return");
        typed = true;
        // Either the dialog goes, or it asks whether to replace the file.
        const std::string question = waitForAnswer(pattern);
        if (!question.empty()) {
            asked = true;
            run("xdotool windowfocus --sync " + question);
            run(std::string("xdotool key ") +
                (answer.ifAsked == IfAsked::Replace ? "Return" : "Escape"));
            if (answer.ifAsked == IfAsked::Keep) {
                waitFor([&] { return windowsNamed("^$").empty(); }, 15000);
                cancelDialog(window, pattern);
            }
        }
        // A dialog that refused the path (a folder that does not exist) stays open: it is
        // cancelled, and the test is told.
        if (!waitFor([&] { return windowsNamed(pattern).empty(); }, 15000)) {
            refused = true;
            cancelDialog(window, pattern);
        }
    }

    std::deque<Answer> answers;
    std::set<wxDialog*> entered;
    std::thread worker;
    std::atomic<bool> asked{false}, typed{false}, refused{false};
};

}  // namespace kiv::test

#endif
