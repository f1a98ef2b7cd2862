#ifndef KIV_GUI_SETTINGS_IO_H
#define KIV_GUI_SETTINGS_IO_H

#include <wx/filename.h>
#include <wx/string.h>

#include <iosfwd>
#include <string>

class InputData;
class KivMainWindow;
namespace kiv {
class KvXml;
}

// The status of the settings file.
constexpr int SETTINGS_CLOSED = 0;
constexpr int SETTINGS_WRITING = 1;
constexpr int SETTINGS_READING = 2;

// The one settings-file object of the run: created at start-up with the main window, it
// knows the settings file's name and both data sets, and reads and writes the file. It
// owns the reader and the output stream while the file is open; the data sets and the
// window are not its own.
class SettingsIO {
  public:
    // For the main window: takes the window's two data sets.
    explicit SettingsIO(KivMainWindow* mainwin);
    SettingsIO(KivMainWindow* mainwin, InputData* inputdata, InputData* inputdata2);
    ~SettingsIO();
    SettingsIO(const SettingsIO&) = delete;
    SettingsIO& operator=(const SettingsIO&) = delete;

    void setFileName(wxFileName val) { filename = val; }
    void setFileName(wxString dir, wxString fn) { filename = wxFileName(dir, fn); }
    wxFileName getFileName() const { return filename; }
    // The full path in the native form: the path the writer and reader open.
    std::string getFileNameString() const;
    // Name and extension, without directory.
    wxString getFileNameOnlyString() const { return filename.GetFullName(); }
    // The directory, with its volume.
    wxString getFileDir() const { return filename.GetPath(wxPATH_GET_VOLUME); }
    bool shouldReadTree() const { return readtree; }
    int getStatus() const { return status; }

  private:
    wxFileName filename;
    InputData* inputdata;
    InputData* inputdata2;
    KivMainWindow* mainwin;
    kiv::KvXml* kvxml = nullptr;
    std::filebuf* fb = nullptr;
    std::ostream* os = nullptr;
    int status = SETTINGS_CLOSED;
    bool readtree = false;
};

#endif
