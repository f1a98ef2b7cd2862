#ifndef KIV_GUI_PLOTIMAGENAME_H
#define KIV_GUI_PLOTIMAGENAME_H

#include <string>

// Where and how a picture is saved, from the file name the user chose.

namespace kiv {

enum class PlotImageType { Png, Bmp, Jpeg };

struct PlotImageTarget {
    std::string extension;  // the chosen name after its last ".", the whole name without one
    PlotImageType type;
    std::string path;  // the name itself, or with ".jpg" appended for an unknown extension
};

// png, bmp, jpg and jpeg (in any case) keep the name; anything else is saved as JPEG under
// the name with ".jpg" appended. The extension is what follows the last "." of the whole
// path, so /tmp/a.b/plot has the extension "b/plot".
PlotImageTarget plotImageTarget(const std::string& chosen);

// The line the export prints: the chosen name, ":", the extension.
std::string plotImageExportLine(const std::string& chosen);

// The question to ask before a picture chosen as chosen is written to written, a file of
// that name already existing (writtenExists): empty when written is the chosen name itself,
// which the save dialog asked about, or when nothing of that name is there.
std::string appendedNameQuestion(const std::string& chosen, const std::string& written,
                                 bool writtenExists);

}  // namespace kiv

#endif
