/*
 * Takes a plot window's picture or table from the save dialog to a finished file. The image path
 * draws the panel into a bitmap, encodes that in memory and only then opens the output; tables
 * come from a callback that runs once a name is chosen. An empty path stands for a cancelled
 * dialog throughout, and failures travel up to the caller as thrown strings.
 */
#include "gui/plots/plotexport.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <iostream>
#include <vector>

#include "logic/plots/plotimagename.h"
#include "gui/app/savedialog.h"
#include "gui/display/virtualpanel.h"
#include "kiv/replacingfile.h"

namespace {

// The whole path the user chose; empty when the dialog was cancelled.
std::string askPlotSavePath(wxWindow* parent, const wxString& message, const wxString& startDir,
                            const wxString& file, const wxString& wildcard) {
    const std::optional<wxString> path = askSavePath(parent, message, startDir, file, wildcard);
    return path ? path->utf8_string() : std::string();
}

wxBitmapType bitmapType(kiv::PlotImageType type) {
    switch (type) {
        case kiv::PlotImageType::Png:
            return wxBITMAP_TYPE_PNG;
        case kiv::PlotImageType::Bmp:
            return wxBITMAP_TYPE_BMP;
        case kiv::PlotImageType::Jpeg:
            return wxBITMAP_TYPE_JPEG;
    }
    // Reached only by a value outside the enumerators; JPEG is also the format for unknown
    // extensions.
    return wxBITMAP_TYPE_JPEG;
}

wxImage drawWholePanel(wxVirtualPanel* panel) {
    const wxSize size = panel->GetSize();
    // The inner block ends the memory context before the conversion, because a bitmap still
    // selected into a context should not be read.
    wxBitmap bitmap(size.x, size.y);
    {
        wxMemoryDC dc(bitmap);
        panel->show(dc);
    }
    return bitmap.ConvertToImage();
}

std::string encoded(const wxImage& image, wxBitmapType type, const std::string& path) {
    // Image handlers are registered at the first export whose format has none yet; without one
    // SaveFile would fail.
    if (wxImage::FindHandler(type) == nullptr) wxInitAllImageHandlers();
    wxMemoryOutputStream out;
    if (!image.IsOk() || !image.SaveFile(out, type))
        throw std::string("The image " + path + " could not be made.");
    std::vector<char> bytes(out.GetSize());
    out.CopyTo(bytes.data(), bytes.size());
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

void exportPlotImageCommand(wxWindow* parent, const wxString& startDir, wxVirtualPanel* panel) {
    const std::string path = askPlotSavePath(
        parent, "Select file for image export (supported formats: .png, .bmp, .jpg)", startDir,
        "output.png",
        "PNG files (*.png)|*.png|BMP files (*.bmp)|*.bmp|JPG files "
        "(*.jpg;*.jpeg)|*.jpg;*.jpeg|All Files|*");
    if (path.empty()) return;
    // The name written can differ from the name chosen: "plot.gif" becomes "plot.gif.jpg", a file
    // the save dialog never asked about. That is why the user may have to be asked again before it
    // is replaced.
    const std::string written = kiv::plotImageTarget(path).path;
    if (!mayWriteAppendedName(parent, wxString::FromUTF8(path.c_str()),
                              wxString::FromUTF8(written.c_str())))
        return;
    exportPlotImage(panel, path);
}

std::string exportPlotImage(wxVirtualPanel* panel, const std::string& path) {
    std::cout << kiv::plotImageExportLine(path) << std::endl;
    const kiv::PlotImageTarget target = kiv::plotImageTarget(path);
    // The picture is drawn and encoded while the arguments are evaluated, so a failed encoding
    // throws before the target is touched.
    writePlotFile(target.path, encoded(drawWholePanel(panel), bitmapType(target.type), path));
    return target.path;
}

void exportPlotCsvCommand(wxWindow* parent, const wxString& startDir,
                          const std::function<std::string()>& table) {
    const std::string path =
        askPlotSavePath(parent, "Select file for CSV export (supported formats: .csv)", startDir,
                        "output.csv", "CSV files (*.csv)|*.csv");
    if (!path.empty()) writePlotFile(path, table());
}

void exportPlotCsvStreamCommand(wxWindow* parent, const wxString& startDir,
                                const std::function<bool(std::ostream&)>& writeTable) {
    const std::string path =
        askPlotSavePath(parent, "Select file for CSV export (supported formats: .csv)", startDir,
                        "output.csv", "CSV files (*.csv)|*.csv");
    if (path.empty()) return;
    kiv::ReplacingFile file(path);
    if (!file.open()) throw file.error();
    // Skipping commit is what discards the output; an exception from writeTable skips it too.
    if (writeTable(*file.stream())) file.commit();
}

void writePlotFile(const std::string& path, const std::string& text) {
    kiv::ReplacingFile file(path);
    if (!file.open()) throw file.error();
    file.stream()->write(text.data(), static_cast<std::streamsize>(text.size()));
    file.commit();
}
