#include "gui/display/wholedisplay.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/scrolwin.h>

#include <cmath>
#include <iostream>

#include "logic/display/displaylayout.h"
#include "gui/app/errorbox.h"
#include "gui/display/heatmap.h"
#include "logic/display/heatmaprender.h"
#include "dataset/inputdata.h"
#include "dataset/inputdata_format.h"
#include "gui/organise/openerlink.h"
#include "gui/organise/organisecommands.h"
#include "gui/display/rgbcolour.h"
#include "gui/display/scale.h"
#include "gui/display/showlabels.h"
#include "gui/display/showtree.h"
#include "logic/display/visgrid.h"
#include "kiv/replacingfile.h"

namespace {

const char* const kTreeTip =
    "Click internal nodes to swap their order.  Click population nodes to open the reorder "
    "window.";
const char* const kLabelTip = "When displaying population labels, click a label to hide/show it.";

wxString decimal(long v) {
    return kiv::formatC("%ld", v);
}

wxString general(double v) {
    return kiv::formatC("%g", v);
}

double limitOrAutomatic(double v) {
    return isAutomaticLimit(v) ? -1 : v;
}

// The handlers that write the picture types, registered on the first export only.
void ensureImageHandlers() {
    static bool registered = false;
    if (registered) return;
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
    if (wxImage::FindHandler(wxBITMAP_TYPE_JPEG) == nullptr) wxImage::AddHandler(new wxJPEGHandler);
    registered = true;
}

wxBitmapType bitmapTypeOf(ImageKind kind) {
    switch (kind) {
        case ImageKind::Png:
            return wxBITMAP_TYPE_PNG;
        case ImageKind::Bmp:
            return wxBITMAP_TYPE_BMP;
        default:
            return wxBITMAP_TYPE_JPEG;
    }
}

}  // namespace

KivDisplay::KivDisplay(InputData* data1, InputData* data2, wxScrolledWindow* scrolled, int id)
    : wxPanel(scrolled, id, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER, "panel"),
      size(1000, 900),
      parent(scrolled),
      inputdata(data1),
      inputdata2(data2),
      ownedGrid(std::make_unique<VisGrid>(1, 1, 1)) {
    visgrid = ownedGrid.get();
    scale = new Scale(visgrid, this, -1);
    heatmap = new Heatmap(inputdata, inputdata2, visgrid, this, -1);
    scale->setHM(heatmap);
    labelX = new ShowLabels(inputdata, visgrid, false, this, -1);
    labelY = new ShowLabels(inputdata, visgrid, true, this, -1);
    treeX = new ShowTree(inputdata, visgrid, false, this, -1);
    treeY = new ShowTree(inputdata, visgrid, true, this, -1);
    wxWindow* panels[] = {scale, heatmap, labelX, labelY, treeX, treeY};
    for (wxWindow* p : panels) p->SetBackgroundColour(*wxWHITE);
    bindGuardedQuietly(this, wxEVT_PAINT, &KivDisplay::OnPaint);
    bindGuardedQuietly(this, wxEVT_SIZE, &KivDisplay::OnSize);
    SetBackgroundColour(*wxWHITE);
    SetSize(size);
    SetMinSize(size);
    treeX->Hide();
    treeY->Hide();
    treeX->SetToolTip(kTreeTip);
    treeY->SetToolTip(kTreeTip);
    labelX->SetToolTip(kLabelTip);
    labelY->SetToolTip(kLabelTip);
}

KivDisplay::~KivDisplay() {}

namespace {

DisplayPanels shownPanels(const KivDisplay& d) {
    DisplayPanels p;
    p.treeX = {d.treeX->IsShown(), d.treeX->getSize()};
    p.treeY = {d.treeY->IsShown(), d.treeY->getSize()};
    p.labelX = {d.labelX->IsShown(), d.labelX->getSize()};
    p.labelY = {d.labelY->IsShown(), d.labelY->getSize()};
    p.scale = {d.scale->IsShown(), d.scale->getSize()};
    p.heatmapShown = d.heatmap->IsShown();
    return p;
}

}  // namespace

void KivDisplay::refreshGrid() {
    const wxSize hs = heatmap->getSize();
    refreshCellGrid(*visgrid, *inputdata, hs.x, hs.y);
    labelX->setGrid();
    labelY->setGrid();
}

void KivDisplay::fit(bool refresh) {
    treeX->setSize(treeX->getSize());
    treeY->setSize(treeY->getSize());
    const DisplayLayout l = layoutDisplay(size.x, size.y, shownPanels(*this));
    heatmap->setSize(wxSize(l.heatmap.w, l.heatmap.h));
    refreshGrid();
    scale->setSize(wxSize(scale->getSize(), l.scale.h));
    scale->Move(l.scale.x, l.scale.y);
    heatmap->Move(l.heatmap.x, l.heatmap.y);
    if (labelX->IsShown()) labelX->SetSize(l.labelX.x, l.labelX.y, labelX->getSize(), l.labelX.h);
    if (labelY->IsShown()) labelY->SetSize(l.labelY.x, l.labelY.y, l.labelY.w, labelY->getSize());
    treeX->SetSize(0, l.T, treeX->getSize(), treeX->IsShown() ? l.treeX.h : -1);
    treeY->SetSize(l.L, 0, treeY->IsShown() ? l.treeY.w : -1, treeY->getSize());
    if (refresh) {
        Update();
        Refresh(true);
    }
}

void KivDisplay::showItem(wxDC& dc, wxVirtualPanel* pan, int bufleft, int, int, int bufbottom) {
    const wxSize s = pan->GetSize();
    if (s.x <= 0 || s.y <= 0) return;
    wxBitmap bmp(s.x, s.y);
    wxMemoryDC mem(bmp);
    mem.SetBackground(*wxWHITE_BRUSH);
    mem.Clear();
    pan->show(mem);
    const wxPoint at = pan->GetPosition();
    dc.Blit(at.x - bufleft, at.y - bufbottom, s.x, s.y, &mem, 0, 0);
}

void KivDisplay::show(wxDC& dc) {
    wxVirtualPanel* panels[] = {treeX, treeY, labelX, labelY, heatmap, scale};
    for (wxVirtualPanel* p : panels)
        if (p->IsShown()) showItem(dc, p, 0, 0, 0, 0);
}

bool KivDisplay::exportToPostscript(const wxString& filename) {
    reportError("Export to PostScript is not supported: " + std::string(filename.utf8_str()) +
                " was not written. Use a .png, .bmp or .jpg name.");
    return false;
}

bool KivDisplay::exportToFile(const wxString& filename) {
    const ExportTarget target = exportTargetOf(filename);
    if (target.kind == ImageKind::PostScript) return exportToPostscript(filename);
    refreshGrid();
    const DisplayPanels panels = shownPanels(*this);
    const DisplayLayout l = layoutDisplay(size.x, size.y, panels);
    int w = 0, h = 0;
    exportSize(l, panels, &w, &h);
    const std::string name(target.path.utf8_str());
    if (w <= 0 || h <= 0) {
        reportError("There is nothing to export: the display has no size.");
        return false;
    }
    if (static_cast<long long>(w) * h > kMaxHeatmapPixels) {
        reportError("The picture would be " + std::to_string(w) + " x " + std::to_string(h) +
                    " pixels, more than can be exported; " + name + " was not written.");
        return false;
    }
    ensureImageHandlers();
    std::cout << filename << ":" << target.type << std::endl;
    wxBitmap bmp(w, h);
    {
        wxMemoryDC mem(bmp);
        mem.SetPen(wxPen(*wxWHITE, 1, wxPENSTYLE_SOLID));
        mem.SetBrush(wxBrush(*wxWHITE, wxBRUSHSTYLE_SOLID));
        mem.DrawRectangle(0, 0, w, h);
        show(mem);
    }
    const wxImage img = bmp.ConvertToImage();
    kiv::ReplacingFile file(name);
    bool saved = file.open();
    if (saved) {
        wxMemoryOutputStream encoded;
        saved = img.SaveFile(encoded, bitmapTypeOf(target.kind));
        std::vector<char> bytes(encoded.GetLength());
        if (saved && !bytes.empty()) {
            encoded.CopyTo(bytes.data(), bytes.size());
            file.stream()->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    }
    if (saved) {
        try {
            file.commit();
        } catch (const std::string&) {
            saved = false;
        }
    }
    if (!saved) reportError("The picture could not be written to " + name + ".");
    return saved;
}

void KivDisplay::OnPaint(wxPaintEvent&) {
    // The panels paint themselves; only the background around them is the display's own.
    wxPaintDC dc(this);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
}

void KivDisplay::OnSize(wxSizeEvent&) {
    fit(true);
}

OpenerLink KivDisplay::asOpener() {
    OpenerLink link(this);
    link.withDisplay([this] { return getDataVis(); }, [this] { refreshGrid(); }).withRedraw([this] {
        Refresh(true);
    });
    return link;
}

void KivDisplay::openReorderAll(wxWindow* from) {
    if (!reorderOpeners.all) {
        ::openReorderAll(inputdata, asOpener());
        return;
    }
    reorderOpeners.all(inputdata, from != nullptr ? from : treeY, "Reorder Continents / PCA order");
}

void KivDisplay::openReorderPop(int popnumber) {
    const wxString title = "Edit population: " + inputdata->getPopName(popnumber, false);
    if (!reorderOpeners.pop) {
        ::openReorderPop(inputdata, popnumber, asOpener());
        return;
    }
    reorderOpeners.pop(popnumber, inputdata, this, title);
}

void KivDisplay::setHeatmapAsCopy() {
    visgrid->datavis = DATAVIS_DATA;
}
void KivDisplay::setHeatmapAsPCM() {
    visgrid->datavis = DATAVIS_PC;
}
void KivDisplay::setHeatmapAsAggCopy() {
    visgrid->datavis = DATAVIS_AGDATA;
}
void KivDisplay::setHeatmapAsAggCopySimple() {
    visgrid->datavis = DATAVIS_AGDATASIMPLE;
}
void KivDisplay::setHeatmap2AsHeatmap() {
    visgrid->datavis2 = DATAVIS_SAME;
}
void KivDisplay::setHeatmap2AsCopy() {
    visgrid->datavis2 = DATAVIS_DATA;
}
void KivDisplay::setHeatmap2AsPCM() {
    visgrid->datavis2 = DATAVIS_PC;
}
void KivDisplay::setHeatmap2AsAggCopy() {
    visgrid->datavis2 = DATAVIS_AGDATA;
}
int KivDisplay::getDataVis() const {
    return visgrid->datavis;
}
void KivDisplay::setDataVis(int v) {
    visgrid->datavis = v;
}
int KivDisplay::getSecondVis() const {
    return visgrid->datavis2;
}
void KivDisplay::setSecondVis(int v) {
    visgrid->datavis2 = v;
}

void KivDisplay::setTreeXVis(bool v) {
    treeX->Show(v);
}
void KivDisplay::setTreeYVis(bool v) {
    treeY->Show(v);
}
void KivDisplay::setLabXVis(bool v) {
    labelX->Show(v);
}
void KivDisplay::setLabYVis(bool v) {
    labelY->Show(v);
}
void KivDisplay::setShowScale(bool v) {
    scale->Show(v);
}
void KivDisplay::setXtreeSize(int v) {
    treeX->setSize(v);
    fit(false);
}
void KivDisplay::setYtreeSize(int v) {
    treeY->setSize(v);
    fit(false);
}
void KivDisplay::setXlabelSize(int v) {
    labelX->setSize(v);
    fit(false);
}
void KivDisplay::setYlabelSize(int v) {
    labelY->setSize(v);
    fit(false);
}
void KivDisplay::setScaleSize(int v) {
    scale->setSize(v);
}
int KivDisplay::getXtreeSize() const {
    return treeX->getSize();
}
int KivDisplay::getYtreeSize() const {
    return treeY->getSize();
}
int KivDisplay::getXlabelSize() const {
    return labelX->getSize();
}
int KivDisplay::getYlabelSize() const {
    return labelY->getSize();
}
wxString KivDisplay::getXtreeSizeWx() const {
    return decimal(getXtreeSize());
}
wxString KivDisplay::getYtreeSizeWx() const {
    return decimal(getYtreeSize());
}
wxString KivDisplay::getXlabelSizeWx() const {
    return decimal(getXlabelSize());
}
wxString KivDisplay::getYlabelSizeWx() const {
    return decimal(getYlabelSize());
}
wxString KivDisplay::getScaleSizeWx() const {
    return decimal(scale->getSize());
}
void KivDisplay::setSize(wxSize s) {
    size = s;
    SetMinSize(s);
}

void KivDisplay::setTreeWidth(int v) {
    visgrid->treewidth = v;
}
int KivDisplay::getTreeWidth() const {
    return visgrid->treewidth;
}
wxString KivDisplay::getTreeWidthWx() const {
    return kiv::formatC("%d", visgrid->treewidth);
}
void KivDisplay::setFontSize(double v) {
    visgrid->fontsize = v;
}
wxString KivDisplay::getFontSizeWx() const {
    return general(visgrid->fontsize);
}
void KivDisplay::setUsePopLabels(bool v) {
    visgrid->usePopLabels = v;
}
bool KivDisplay::getUsePopLabels() const {
    return visgrid->usePopLabels;
}
void KivDisplay::setPerpPopLabels(bool v) {
    visgrid->perpPopLabels = v;
}
bool KivDisplay::getPerpPopLabels() const {
    return visgrid->perpPopLabels;
}
void KivDisplay::setUseClassifyLabels(bool v) {
    visgrid->useClassificationLabels = v;
}
bool KivDisplay::getUseClassifyLabels() const {
    return visgrid->useClassificationLabels;
}
void KivDisplay::setClassificationSize(int v) {
    visgrid->labelgap = v;
}
wxString KivDisplay::getClassificationSizeWx() const {
    return decimal(visgrid->labelgap);
}
void KivDisplay::setScaleBarSize(int v) {
    visgrid->scalesize = v;
}
wxString KivDisplay::getScaleBarSizeWx() const {
    return decimal(visgrid->scalesize);
}
void KivDisplay::setScaleTextSize(int v) {
    visgrid->scaletextsize = v;
}
wxString KivDisplay::getScaleTextSizeWx() const {
    return decimal(visgrid->scaletextsize);
}
bool KivDisplay::setScaleFormat(wxString v) {
    if (!kiv::isValidScaleFormat(v)) return false;
    visgrid->scaleformat = v;
    return true;
}
wxString KivDisplay::getScaleFormat() const {
    return visgrid->scaleformat;
}
void KivDisplay::setScaleMin(double v) {
    visgrid->scalemin = limitOrAutomatic(v);
}
double KivDisplay::getScaleMin() const {
    return visgrid->scalemin;
}
wxString KivDisplay::getScaleMinWx() const {
    return general(visgrid->scalemin);
}
void KivDisplay::setScaleMax(double v) {
    visgrid->scalemax = limitOrAutomatic(v);
}
double KivDisplay::getScaleMax() const {
    return visgrid->scalemax;
}
wxString KivDisplay::getScaleMaxWx() const {
    return general(visgrid->scalemax);
}
void KivDisplay::setData2(bool v) {
    visgrid->usedata2 = v;
}
void KivDisplay::setUseContinentCols(bool v) {
    visgrid->contsenabledx = v;
}
bool KivDisplay::getUseContinentCols() const {
    return visgrid->contsenabledx;
}
void KivDisplay::setUseContinentRows(bool v) {
    visgrid->contsenabledy = v;
}
bool KivDisplay::getUseContinentRows() const {
    return visgrid->contsenabledy;
}
void KivDisplay::setPopSizeScale(double v) {
    visgrid->popscale = v;
}
double KivDisplay::getPopSizeScale() const {
    return visgrid->popscale;
}
wxString KivDisplay::getPopSizeScaleWx() const {
    return general(visgrid->popscale);
}
void KivDisplay::setLabelCol(std::vector<int>* order, std::vector<wxColour> colours) {
    std::vector<Rgb> rgb;
    rgb.reserve(colours.size());
    for (const wxColour& c : colours) rgb.push_back(toRgb(c));
    visgrid->setLabelCol(order, std::move(rgb));
}
void KivDisplay::setLabelCol(std::vector<int>* order, std::vector<Rgb> colours) {
    visgrid->setLabelCol(order, std::move(colours));
}
Rgb KivDisplay::getLabelCol(int i) const {
    return visgrid->getLabelCol(i);
}
std::vector<wxColour> KivDisplay::getLabelColUnordered() const {
    std::vector<wxColour> out;
    for (Rgb c : visgrid->labelCol) out.push_back(toColour(c));
    return out;
}

std::vector<std::vector<double>> KivDisplay::getScaleColours() const {
    return heatmap->getScaleColours();
}
std::vector<double> KivDisplay::getScaleTimes() const {
    return heatmap->getScaleTimes();
}
bool KivDisplay::setColours(std::vector<std::vector<double>> points, std::vector<double> lengths) {
    return heatmap->setColours(std::move(points), std::move(lengths));
}
std::vector<std::vector<double>> KivDisplay::wxStringAsColourVector(wxString v) const {
    return heatmap->wxStringAsColourVector(v);
}
std::vector<double> KivDisplay::wxStringAsColourTimes(wxString v) const {
    return heatmap->wxStringAsColourTimes(v);
}
