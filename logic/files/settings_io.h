#ifndef KIV_GUI_SETTINGS_IO_H
#define KIV_GUI_SETTINGS_IO_H

#include <wx/filename.h>
#include <wx/string.h>

#include <iosfwd>
#include <optional>
#include <string>

#include "logic/files/settings_io_load.h"

class DataWindow;
class InputData;
class KivMainWindow;
class RunProgress;
class wxWindow;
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

    // Writes the whole workspace (both data sets, the main window's view options) into the
    // settings file, through a temporary file renamed into place. False when no file is
    // named, the file is in use or cannot be written; the old file then stays as it was,
    // and why (naming the file and the system's reason) is written on the standard error
    // stream and into *why when given.
    bool writeWorkspace(std::string* why = nullptr);
    // The settings file read whole; nothing when it cannot be opened (the reasons on the
    // standard error stream) or holds no root line. Bad values are reported on the standard
    // output and left out.
    std::optional<settingsfile::SettingsRecord> readWorkspace();
    // Puts a read workspace back: empties the workspace, reloads both data sets' files,
    // restores the views, names, orders, labels, colours and view options, and, when
    // window is given, shows data set 1's values in its boxes. Values that cannot be used
    // are reported on the standard output and skipped; a population order that the
    // reloaded tree refuses is thrown as a std::string after everything else is restored.
    // The data files' reads report to copyProgress when one is given.
    settingsfile::SettingsLoad restoreWorkspace(const settingsfile::SettingsRecord& record,
                                                DataWindow* window,
                                                const settingsfile::LoadStep& step = {},
                                                RunProgress* copyProgress = nullptr);
    // restoreWorkspace under the progress dialog of a settings read ("Reading files") over
    // parent, closed again before this returns, also when an error escapes.
    settingsfile::SettingsLoad restoreUnderProgress(const settingsfile::SettingsRecord& record,
                                                    wxWindow* parent, DataWindow* window,
                                                    const settingsfile::LoadStep& step = {});
    // The files a load could not load, all in one message box of the error boundary;
    // nothing when every file was loaded.
    void reportUnloaded(const settingsfile::SettingsLoad& load) const;
    // The load of the settings file named on the command line, once the main window is
    // shown, under the same progress dialog as the file manager's "Read file": a file that
    // cannot be opened or is no settings file is passed over; files it could not load are
    // reported in one box; an error that escapes is shown in a message box. keepHidden (-d)
    // leaves the display hidden.
    void loadAtStartUp(bool keepHidden);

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
