/*
 * Turns the file name chosen for a picture into the image type and path to write, and builds the
 * texts that go with it. What follows the last dot decides, compared in lower case but returned as
 * typed.
 */
#include "logic/plots/plotimagename.h"

#include <cctype>

namespace kiv {

namespace {

std::string extensionOf(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    return dot == std::string::npos ? path : path.substr(dot + 1);
}

std::string lowerCase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

PlotImageTarget plotImageTarget(const std::string& chosen) {
    // Jpeg and the unchanged path are the defaults, so jpg and jpeg need no branch; "a.gif"
    // becomes Jpeg at "a.gif.jpg".
    PlotImageTarget target{extensionOf(chosen), PlotImageType::Jpeg, chosen};
    const std::string ext = lowerCase(target.extension);
    if (ext == "png")
        target.type = PlotImageType::Png;
    else if (ext == "bmp")
        target.type = PlotImageType::Bmp;
    else if (ext != "jpg" && ext != "jpeg")
        target.path = chosen + ".jpg";
    return target;
}

std::string plotImageExportLine(const std::string& chosen) {
    return chosen + ":" + extensionOf(chosen);
}

std::string appendedNameQuestion(const std::string& chosen, const std::string& written,
                                 bool writtenExists) {
    if (written == chosen || !writtenExists) return std::string();
    return "The picture is saved as JPEG, under the name chosen with \".jpg\" added:\n" + written +
           "\n\nA file of that name already exists. Do you want to replace it?";
}

}  // namespace kiv
