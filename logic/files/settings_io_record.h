#ifndef KIV_GUI_SETTINGS_IO_RECORD_H
#define KIV_GUI_SETTINGS_IO_RECORD_H

// Everything a settings file holds, as a plain record, and the one description of its
// lines (tag, place and rule of every value) that the writer and the reader both follow.
//
// A file is: "<kvgui_settings>", the values block of data set 1 ("<values>" ...
// "</values>"), data set 1's tree lines when it has a tree, the values block of data set
// 2 ("<values2>" ... "</values2>"), the view options ("<settings>" ... "</settings>") and
// "</kvgui_settings>", every element on a line of its own.
//
// Every value is optional: the record made from the program's state has each one the
// file is to hold, a record read from a file has each one that was found and accepted.

#include <optional>
#include <string>
#include <vector>

#include "logic/app/panelvalues.h"
#include "logic/files/settings_io_format.h"

namespace settingsfile {

// How a value is written and which values a reader accepts.
struct Text {};  // any text
struct Flag {};  // written 0 or 1; read as a whole number, not 0 meaning true
struct Whole {   // a whole number in [min, max]
    long min, max;
};
struct Real {  // a finite real in [min, max], written as "%g"
    double min, max;
};
// A text box of the main window's side panel, written as the value in force shows in it.
// A reader reads the text as the box reads what is typed into it (kiv's panel rules: "5x"
// is 5), takes it only when the box's own bounds take it, and keeps the text of the value
// read. Sizes that bound one another are checked as a set when they are applied.
struct Box {
    enum Kind { Size, FontSize, ScaleFormat, ScaleLimit } kind;
    kiv::SizeBox size = kiv::SizeBox::Width;  // for Size
};
struct TextList {};
struct WholeList {
    long min, max;
};
struct ColourList {};  // label colours as the toolkit writes them
struct PointList {};   // colour points "r,g,b"
struct RealList {
    double min, max;
};

// The 22 values both data sets write, in file order.
struct SettingsDataSet {
    std::optional<std::string> copyfile, copydir;
    std::optional<long> copyskip;
    std::optional<bool> copyxhead, copyyhead, usefixed;
    std::optional<std::string> fixedfile, fixeddir, mcmcfile, mcmcdir;
    std::optional<long> mcmcburnin, mcmcrunlength, mcmcskip;
    std::optional<std::string> treefile, treedir;
    std::optional<long> treehillclimbsteps, treetestmax, treetype;
    std::optional<bool> usingcopymat, usingpcm, usingtree;
    std::optional<double> popsizescale;
};

// Data set 1: the common values, its view code, names, order, label flags and
// classification. popnames, poporder and displaylabels are written only with a tree.
struct SettingsFirst {
    SettingsDataSet values;
    std::optional<long> currentview;
    std::optional<std::vector<std::string>> indnames, popnames;
    std::optional<std::vector<long>> poporder, displaylabels;
    std::optional<std::vector<std::string>> classificationlabels;
    std::optional<std::vector<long>> classificationindex;
    std::optional<std::vector<std::string>> classificationcolours;
};

// Data set 2: the common values, the lower-triangle view code and the Second View ticks.
struct SettingsSecond {
    SettingsDataSet values;
    std::optional<long> currentview;
    std::optional<bool> view2enabled, usesecondata;
};

// The view options of the main window, in file order. Box values are box texts.
struct SettingsView {
    std::optional<bool> showXtree, showYtree, showXlab, showYlab, showScale;
    std::optional<std::string> wholeXsize, wholeYsize, treeXsize, treeYsize, treePenWidth;
    std::optional<std::string> labelXsize, labelYsize, fontSize;
    std::optional<bool> usePopLabels, perpPopLabels;
    std::optional<std::string> scaleWidth, scaleBarSize, scaleTextSize, scaleFormat, scaleMax;
    std::optional<bool> sepcontscale;
    std::optional<double> contsize;
    std::optional<bool> showContinentRows, showContinentCols, showClassification;
    std::optional<std::string> classificationSize;
    std::optional<std::vector<Rgb>> scalecolours;
    std::optional<std::vector<double>> scaletimes;
};

struct SettingsRecord {
    SettingsFirst first;
    // The best partition and tree of data set 1 as InputData::writeTree writes them,
    // whole lines with their line feeds. Written back as they are; nothing reads them.
    std::optional<std::string> treeLines;
    SettingsSecond second;
    SettingsView view;
};

// The side panel's bounds are kiv's panel rules (logic/app/panelvalues.h); this is the common
// bound of copyskip and the run lengths.
constexpr long kMaxCount = 2147483647L;

// The side panel's start values and the default colour scale, as a new program shows them.
SettingsView defaultViewOptions();

// The lines of a values block, in file order: v.field(tag, member, rule) for each.
template <class V, class DataSet>
void visitDataSetValues(V& v, DataSet& s) {
    v.field("copyfile", s.copyfile, Text{});
    v.field("copydir", s.copydir, Text{});
    v.field("copyskip", s.copyskip, Whole{0, kMaxCount});
    v.field("copyxhead", s.copyxhead, Flag{});
    v.field("copyyhead", s.copyyhead, Flag{});
    v.field("usefixed", s.usefixed, Flag{});
    v.field("fixedfile", s.fixedfile, Text{});
    v.field("fixeddir", s.fixeddir, Text{});
    v.field("mcmcfile", s.mcmcfile, Text{});
    v.field("mcmcdir", s.mcmcdir, Text{});
    v.field("mcmcburnin", s.mcmcburnin, Whole{0, kMaxCount});
    v.field("mcmcrunlength", s.mcmcrunlength, Whole{0, kMaxCount});
    v.field("mcmcskip", s.mcmcskip, Whole{1, kMaxCount});
    v.field("treefile", s.treefile, Text{});
    v.field("treedir", s.treedir, Text{});
    v.field("treehillclimbsteps", s.treehillclimbsteps, Whole{0, kMaxCount});
    v.field("treetestmax", s.treetestmax, Whole{1, kMaxCount});
    v.field("treetype", s.treetype, Whole{1, 3});
    v.field("usingcopymat", s.usingcopymat, Flag{});
    v.field("usingpcm", s.usingpcm, Flag{});
    v.field("usingtree", s.usingtree, Flag{});
    v.field("popsizescale", s.popsizescale, Real{0, kiv::kMaxPopulationScale});
}

template <class V, class First>
void visitFirst(V& v, First& f) {
    visitDataSetValues(v, f.values);
    v.field("currentview", f.currentview, Whole{101, 104});
    v.field("indnames", f.indnames, TextList{});
    v.field("popnames", f.popnames, TextList{});
    v.field("poporder", f.poporder, WholeList{0, kMaxCount});
    v.field("displaylabels", f.displaylabels, WholeList{0, 1});
    v.field("classificationlabels", f.classificationlabels, TextList{});
    v.field("classificationindex", f.classificationindex, WholeList{-1, kMaxCount});
    v.field("classificationcolours", f.classificationcolours, ColourList{});
}

template <class V, class Second>
void visitSecond(V& v, Second& s) {
    visitDataSetValues(v, s.values);
    v.field("currentview", s.currentview, Whole{100, 103});
    v.field("view2enabled", s.view2enabled, Flag{});
    v.field("usesecondata", s.usesecondata, Flag{});
}

template <class V, class View>
void visitView(V& v, View& s) {
    using kiv::SizeBox;
    v.field("showXtree", s.showXtree, Flag{});
    v.field("showYtree", s.showYtree, Flag{});
    v.field("showXlab", s.showXlab, Flag{});
    v.field("showYlab", s.showYlab, Flag{});
    v.field("showScale", s.showScale, Flag{});
    v.field("wholeXsize", s.wholeXsize, Box{Box::Size, SizeBox::Width});
    v.field("wholeYsize", s.wholeYsize, Box{Box::Size, SizeBox::Height});
    v.field("treeXsize", s.treeXsize, Box{Box::Size, SizeBox::TreeX});
    v.field("treeYsize", s.treeYsize, Box{Box::Size, SizeBox::TreeY});
    v.field("treePenWidth", s.treePenWidth, Box{Box::Size, SizeBox::TreeWidth});
    v.field("labelXsize", s.labelXsize, Box{Box::Size, SizeBox::LabelX});
    v.field("labelYsize", s.labelYsize, Box{Box::Size, SizeBox::LabelY});
    v.field("fontSize", s.fontSize, Box{Box::FontSize});
    v.field("usePopLabels", s.usePopLabels, Flag{});
    v.field("perpPopLabels", s.perpPopLabels, Flag{});
    v.field("scaleWidth", s.scaleWidth, Box{Box::Size, SizeBox::ScaleWidth});
    v.field("scaleBarSize", s.scaleBarSize, Box{Box::Size, SizeBox::ScaleBarSize});
    v.field("scaleTextSize", s.scaleTextSize, Box{Box::Size, SizeBox::ScaleTextSize});
    v.field("scaleFormat", s.scaleFormat, Box{Box::ScaleFormat});
    v.field("scaleMax", s.scaleMax, Box{Box::ScaleLimit});
    v.field("sepcontscale", s.sepcontscale, Flag{});
    v.field("contsize", s.contsize, Real{1, static_cast<double>(kiv::kMaxContinentSize)});
    v.field("showContinentRows", s.showContinentRows, Flag{});
    v.field("showContinentCols", s.showContinentCols, Flag{});
    v.field("showClassification", s.showClassification, Flag{});
    v.field("classificationSize", s.classificationSize,
            Box{Box::Size, SizeBox::ClassificationSize});
    v.field("scalecolours", s.scalecolours, PointList{});
    v.field("scaletimes", s.scaletimes, RealList{0, 1e300});
}

}  // namespace settingsfile

#endif
