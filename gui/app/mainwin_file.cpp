// The File menu of the main window: New Session, the file managers, Export and Quit.
#include <wx/checkbox.h>
#include <wx/menu.h>

#include "gui/files/datawin.h"
#include "logic/display/displaylayout.h"
#include "dataset/inputdata.h"
#include "gui/app/mainwin.h"
#include "logic/display/rgb.h"
#include "gui/app/savedialog.h"
#include "gui/display/wholedisplay.h"

namespace {

const char* const kExportMessage =
    "Select file for image export (supported formats: .png, .bmp, .jpg)";
const char* const kExportWildcard =
    "PNG files (*.png)|*.png|BMP files (*.bmp)|*.bmp|JPG files (*.jpg;*.jpeg)|*.jpg;*.jpeg|All "
    "Files|*";

// Everything a data set read or computed from its files goes; its file names, reading
// options, run parameters, population names and orders and continent ranges stay.
void forgetLoadedData(InputData& data) {
    data.unloadTreeFile();
    data.unloadMcmcFile();
    data.unloadCopyFile();  // also the best partition, which refers to the matrix
    for (std::vector<double>* trace :
         {&data.populations, &data.alpha, &data.beta, &data.delta, &data.F})
        trace->clear();
    data.modifiedData.clear();
    data.modifiedData2.clear();
    data.noteChange();  // the display draws anew
}

}  // namespace

void KivMainWindow::unloadAllFiles() {
    const bool wasShown = showdisplay;
    setShowDisplay(false);
    data2inuse = false;
    checkXtree(false, true);
    checkYtree(false, true);
    checkXlabels(false, true);
    checkYlabels(false, true);
    // Open organise windows stay, with what was typed into them: their Accept refuses once
    // the data set no longer holds what they were built from.
    changeViews([](kiv::ViewState& s) { s.newSession(); });
    kivdisplay->setLabelCol(nullptr, std::vector<Rgb>{});
    kivdisplay->setHeatmapAsCopy();
    kivdisplay->refreshGrid();
    forgetLoadedData(*inputdata);
    forgetLoadedData(*inputdata2);
    inputdata->setAllLabels({}, {});
    changeViews([](kiv::ViewState&) {});
    setShowDisplay(wasShown);
}

void KivMainWindow::SetupInputData2() {
    if (data2inuse) return;
    data2inuse = true;
    inputdata2->setCopyDir(inputdata->getCopyDir());
    inputdata2->setCopyName(inputdata->getCopyName());
    inputdata2->setMcmcDir(inputdata->getMcmcDir());
    inputdata2->setMcmcName(inputdata->getMcmcName());
    inputdata2->setTreeDir(inputdata->getTreeDir());
    inputdata2->setTreeName(inputdata->getTreeName());
    inputdata2->setFixedDir(inputdata->getFixedDir());
    inputdata2->setFixedName(inputdata->getFixedName());
    inputdata2->setUseFixed(inputdata->getUseFixed());
}

void KivMainWindow::OnNew(wxCommandEvent&) {
    unloadAllFiles();
}

void KivMainWindow::OnOpen(wxCommandEvent&) {
    datawin =
        new DataWindow(settings, inputdata, kivdisplay, true, this, this, -1, "Input Kivra data");
    datawin->Show(true);
}

void KivMainWindow::OnOpen2(wxCommandEvent&) {
    SetupInputData2();
    datawin2 = new DataWindow(settings, inputdata2, kivdisplay, false, this, this, -1,
                              "Input Kivra second data");
    datawin2->Show(true);
}

void KivMainWindow::OnExport(wxCommandEvent&) {
    const std::optional<wxString> path = askSavePath(this, kExportMessage, inputdata->getCopyDir(),
                                                     "screenshot.png", kExportWildcard);
    if (!path || !mayWriteAppendedName(this, *path, exportTargetOf(*path).path)) return;
    applySettings(autoRefreshBox->GetValue());
    acceptSizing(kivdisplay->size);
    kivdisplay->exportToFile(*path);
}

void KivMainWindow::OnQuit(wxCommandEvent&) {
    Close(true);
}
