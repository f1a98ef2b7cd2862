#ifndef KIV_GUI_ERRORRECORDER_H
#define KIV_GUI_ERRORRECORDER_H

#include <streambuf>
#include <string>

// Records what is written on std::cerr while it lives, and still passes all of it on, so that
// what a load reports on the standard error stream can also be shown to the user. Recorders
// may nest; each sees everything written while it lives.
class ErrorRecorder {
  public:
    ErrorRecorder();
    ~ErrorRecorder();
    ErrorRecorder(const ErrorRecorder&) = delete;
    ErrorRecorder& operator=(const ErrorRecorder&) = delete;

    // The recorded text fit for a message box: without the final line break and only the
    // last kMostLines lines (the reason a reader gives comes last), a line longer than
    // kLongestLine bytes keeping its start and its end (where a reader gives its reason),
    // "..." standing for what was left out. Cuts fall between UTF-8 characters.
    std::string text() const;

    // Holds a line naming a file of the longest name in a long folder path, with its
    // reason.
    static constexpr std::size_t kLongestLine = 2000;
    static constexpr std::size_t kMostLines = 12;

  private:
    class Tee : public std::streambuf {
      public:
        explicit Tee(std::streambuf* out) : out(out) {}
        std::string recorded;

      protected:
        int overflow(int c) override;
        std::streamsize xsputn(const char* s, std::streamsize n) override;
        int sync() override;

      private:
        void keep(const char* s, std::size_t n);
        std::streambuf* out;
    };

    std::streambuf* previous;
    Tee tee;
};

#endif
