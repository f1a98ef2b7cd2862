/*
 * Copies a data set's file names, run values and lists into the optional fields of a settings
 * record, and puts such a record back. On the way back the order of calls matters:
 * applyDataSetValues stores names and options and then reloads the files, and applyFirstLists
 * comes after it, because it compares the lists with the rows and populations loaded by then. A
 * field that is unset in the record leaves the data set's own value alone. Lists that fail their
 * count check are reported and passed over whole, and the remaining ones are still tried.
 */
#include "logic/files/settings_io_dataset.h"

#include <iostream>
#include <sstream>

#include "dataset/inputdata.h"

namespace settingsfile {

namespace {

// Field is deduced apart from T, so the data set's member may have another type than the record's
// value.
template <class T, class Field>
void store(const std::optional<T>& value, Field& field) {
    if (value) field = *value;
}

void storeText(const std::optional<std::string>& value, wxString& field) {
    if (value) field = programText(*value);
}

std::string countText(std::size_t n, const char* what) {
    return std::to_string(n) + " " + what;
}

void applyNames(const std::vector<std::string>& names, InputData& data, std::ostream& report) {
    const long rows = data.getN();
    if (names.empty() && rows == 0) return;
    // The count is checked before the first setName, so a list of the wrong length changes no row:
    // 3 names for 4 rows leave all 4 as they were.
    if (static_cast<long>(names.size()) != rows) {
        report << "indnames: " << countText(names.size(), "names for") << " " << rows
               << " rows\nInvalid name index read\n";
        return;
    }
    for (long i = 0; i < rows; ++i)
        data.setName(static_cast<int>(i), programText(names[static_cast<std::size_t>(i)]));
}

void applyPopNames(const std::vector<std::string>& names, InputData& data, std::ostream& report) {
    if (static_cast<long>(names.size()) != data.getNumPops()) {
        report << "popnames: " << countText(names.size(), "names for") << " " << data.getNumPops()
               << " populations\nInvalid population names read\n";
        return;
    }
    for (std::size_t p = 0; p < names.size(); ++p)
        data.setPopName(static_cast<long>(p), programText(names[p]), false);
}

void applyPopOrder(const std::vector<long>& order, InputData& data, std::ostream& report) {
    try {
        // A refused order arrives as a std::string and ends here as a report line, so the lists
        // after it are still applied. reapplyPopulationOrder lets the same kind of error through
        // to its caller.
        data.setPopOrder(std::vector<int>(order.begin(), order.end()));
    } catch (const std::string& e) {
        report << e << "\nInvalid population index read\n";
    }
}

// The file holds one flag per row; the first ones are the populations' flags.
void applyDisplayLabels(const std::vector<long>& flags, InputData& data, std::ostream& report) {
    const std::size_t pops = static_cast<std::size_t>(data.getNumPops());
    // Only too few flags are refused. fillFirstLists writes one per row, so with 100 rows and 5
    // populations the file holds 100 flags and the first 5 are used.
    if (flags.size() < pops) {
        report << "displaylabels: " << countText(flags.size(), "flags for") << " " << pops
               << " populations; not used\n";
        return;
    }
    for (std::size_t p = 0; p < pops; ++p)
        data.setDisplayLabel(static_cast<int>(p), static_cast<int>(flags[p]));
}

void applyClassification(const std::vector<std::string>& labels, const std::vector<long>& index,
                         InputData& data, std::ostream& report) {
    const long rows = data.getN();
    if (rows == 0) return;  // nothing to classify; the file holds the single -1 then
    if (static_cast<long>(index.size()) != rows) {
        report << "classificationindex: " << countText(index.size(), "label numbers for") << " "
               << rows << " rows; classification not used\n";
        return;
    }
    std::vector<wxString> texts;
    for (const std::string& l : labels) texts.push_back(programText(l));
    // Labels and label numbers go in with one call, since the numbers are positions in the label
    // list.
    data.setAllLabels(texts, std::vector<int>(index.begin(), index.end()));
}

}  // namespace

std::string fileText(const wxString& text) {
    return text.utf8_string();
}

wxString programText(const std::string& text) {
    const wxString utf8 = wxString::FromUTF8(text.data(), text.size());
    // FromUTF8 returns an empty string for bytes that are not valid UTF-8, so an empty result from
    // a text that was not empty is the sign of failure. From8BitData then makes one character of
    // each byte, 0xE9 becoming U+00E9, and nothing is lost.
    if (utf8.empty() && !text.empty()) return wxString::From8BitData(text.data(), text.size());
    return utf8;
}

SettingsDataSet dataSetValues(const InputData& data, double popsizescale) {
    SettingsDataSet s;
    s.copyfile = fileText(data.getCopyName());
    s.copydir = fileText(data.getCopyDir());
    s.copyskip = data.copyskip;
    s.copyxhead = data.copyxhead;
    s.copyyhead = data.copyyhead;
    s.usefixed = data.usefixedfile;
    s.fixedfile = fileText(data.getFixedName());
    s.fixeddir = fileText(data.getFixedDir());
    s.mcmcfile = fileText(data.getMcmcName());
    s.mcmcdir = fileText(data.getMcmcDir());
    s.mcmcburnin = data.mcmcburnin;
    s.mcmcrunlength = data.mcmcrunlength;
    s.mcmcskip = data.mcmcskip;
    s.treefile = fileText(data.getTreeName());
    s.treedir = fileText(data.getTreeDir());
    s.treehillclimbsteps = data.treehillclimbsteps;
    s.treetestmax = data.treetestmax;
    s.treetype = data.treetype;
    // These three flags tell what is loaded at this moment, not which files are named. On reading,
    // a file name without its flag is stored but the file is not loaded.
    s.usingcopymat = data.hasData();
    s.usingpcm = data.hasPCM();
    s.usingtree = data.hasTree();
    s.popsizescale = popsizescale;
    return s;
}

void fillFirstLists(SettingsFirst& first, const InputData& data) {
    const int rows = static_cast<int>(data.getN());
    std::vector<std::string> names;
    for (int i = 0; i < rows; ++i) names.push_back(fileText(data.getName(i)));
    first.indnames = names;
    // Without a tree the three population lists stay unset, which writes no line for them, whereas
    // an empty list would still write its tag.
    if (data.hasTree()) {
        const long pops = data.getNumPops();
        std::vector<std::string> popnames;
        std::vector<long> order;
        for (long p = 0; p < pops; ++p) {
            popnames.push_back(fileText(data.getPopName(p, false)));
            order.push_back(data.getPopOrder(static_cast<int>(p)));
        }
        first.popnames = popnames;
        first.poporder = order;
        std::vector<long> flags;
        for (int i = 0; i < rows; ++i) flags.push_back(data.getDisplayLabel(i) ? 1 : 0);
        // With no rows a single 1 stands in, so the list is never written empty.
        if (flags.empty()) flags.push_back(1);
        first.displaylabels = flags;
    }
    std::vector<std::string> labels;
    for (int l = 0; l < data.getNumLabels(); ++l)
        labels.push_back(fileText(data.getLabelUnorderedWx(l)));
    first.classificationlabels = labels;
    std::vector<long> index;
    for (int i = 0; i < rows; ++i) index.push_back(data.getLabel(i));
    // The single -1 for a data set without rows does not match the row count of 0;
    // applyClassification therefore returns on 0 rows before it compares the counts.
    if (index.empty()) index.push_back(-1);
    first.classificationindex = index;
}

std::optional<std::string> treeLinesOf(InputData& data) {
    if (!data.hasTree()) return std::nullopt;
    std::ostringstream lines;
    // The lines are gathered in memory first, so whatever was written before a failure is dropped
    // with the stream.
    if (!data.writeTree(&lines)) return std::nullopt;
    return lines.str();
}

DataSetLoad applyDataSetValues(const SettingsDataSet& v, InputData& data,
                               RunProgress* copyProgress) {
    // All names and options are stored before the first read below, because the read calls take no
    // file name and work from what data holds.
    storeText(v.copyfile, data.copyfile);
    storeText(v.copydir, data.copydir);
    if (v.copyskip) data.copyskip = static_cast<int>(*v.copyskip);
    store(v.copyxhead, data.copyxhead);
    store(v.copyyhead, data.copyyhead);
    store(v.usefixed, data.usefixedfile);
    storeText(v.fixedfile, data.fixedfile);
    storeText(v.fixeddir, data.fixeddir);
    storeText(v.mcmcfile, data.mcmcfile);
    storeText(v.mcmcdir, data.mcmcdir);
    store(v.mcmcburnin, data.mcmcburnin);
    store(v.mcmcrunlength, data.mcmcrunlength);
    store(v.mcmcskip, data.mcmcskip);
    storeText(v.treefile, data.treefile);
    storeText(v.treedir, data.treedir);
    store(v.treehillclimbsteps, data.treehillclimbsteps);
    store(v.treetestmax, data.treetestmax);
    if (v.treetype) data.treetype = static_cast<int>(*v.treetype);

    DataSetLoad load;
    // A flag missing from the record counts as not in use. The result then stays false, just as
    // after a failed read, so a caller that must tell the two apart has to look at the flag as
    // well.
    if (v.usingcopymat.value_or(false)) load.copyRead = data.readCopyFile(copyProgress);
    if (v.usingpcm.value_or(false)) load.pcmRead = data.readPairwiseCoincidence();
    if (v.usingtree.value_or(false)) load.treeRead = data.readTree();
    return load;
}

void applyFirstLists(const SettingsFirst& first, InputData& data, bool treeRead,
                     std::ostream& report) {
    if (first.indnames) applyNames(*first.indnames, data, report);
    const bool hasTreeLists = first.popnames || first.poporder || first.displaylabels;
    // Goes by treeRead and not by data.hasTree(), so the lists are applied only to a tree that
    // came from this same read.
    if (hasTreeLists && !treeRead) {
        report << "popnames, poporder, displaylabels: no tree was read; not used\n";
    } else if (hasTreeLists) {
        if (first.popnames) applyPopNames(*first.popnames, data, report);
        if (first.poporder) applyPopOrder(*first.poporder, data, report);
        if (first.displaylabels) applyDisplayLabels(*first.displaylabels, data, report);
    }
    // Applied only as a pair; with one of the two missing, the classification is left as it is and
    // nothing is reported here.
    if (first.classificationlabels && first.classificationindex)
        applyClassification(*first.classificationlabels, *first.classificationindex, data, report);
}

bool reapplyPopulationOrder(InputData& data, const std::vector<int>& saved) {
    if (!data.hasData() || !data.hasTree()) return false;
    // If the order is refused by a throw here, the next call is not reached and the order is not
    // derived again from the tree.
    data.reorderAll(saved);
    data.setPopOrderFromTree();
    return true;
}

}  // namespace settingsfile
