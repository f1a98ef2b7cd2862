// Super individuals: reading a fixed population file and merging its groups into the
// copy matrix.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <utility>

#include "kiv/data.h"
#include "kiv/textparse.h"

namespace kiv {

namespace {

const char* const kGroupMarks = "(),";
const char* const kForbiddenInNames = "(),:;";

// The group text ignores blanks, tabs, line breaks and double quotes wherever they are.
std::string withoutBlanks(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '"') out += c;
    }
    return out;
}

// Removes the entries whose index is marked in `gone`, from index `first` on, keeping
// the order of the others.
template <typename Vector>
void eraseMarked(Vector& v, const std::vector<char>& gone, std::size_t first) {
    std::size_t w = first;
    for (std::size_t c = first; c < v.size(); ++c) {
        if (c < gone.size() && gone[c]) continue;
        if (w != c) v[w] = std::move(v[c]);
        ++w;
    }
    v.resize(w);
}

}  // namespace

// Where a position of the group text came from, for messages. A text given directly has
// no file and its messages no place.
struct Data::TextPlace {
    std::string display;
    std::vector<std::pair<std::size_t, long>> lineStarts;  // (offset in the text, line)

    std::string at(std::size_t pos) const {
        if (display.empty()) return "";
        long line = lineStarts.empty() ? 1 : lineStarts.front().second;
        for (const auto& [offset, number] : lineStarts) {
            if (offset > pos) break;
            line = number;
        }
        return display + ":" + std::to_string(line) + ": ";
    }
};

void Data::makeSuperFromFile(const std::string& filename) {
    std::error_code ec;
    std::ifstream in(filename);
    if (!in || std::filesystem::is_directory(filename, ec)) {
        throw std::string("Invalid super individual file!");
    }
    makeSuperFromStream(in, filename);
}

void Data::makeSuperFromStream(std::istream& in, const std::string& displayname) {
    TextPlace place{displayname, {}};
    std::string text;
    std::string line;
    long lineNumber = 0;
    double cfactor = datacfactor;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 8 && line.compare(0, 8, "#Cfactor") == 0) {
            const std::string where = displayname + ":" + std::to_string(lineNumber) + ": ";
            double value = cfactor;
            if (!cfactorOf(line, &value))
                std::cerr << where << "#Cfactor line holds no value; it is ignored" << std::endl;
            else if (!std::isfinite(value))
                throw where + "the factor c of the #Cfactor line is not finite";
            else
                cfactor = value;
        }
        if (line.empty() || line[0] == '#') continue;
        place.lineStarts.emplace_back(text.size(), lineNumber);
        text += withoutBlanks(line);
    }
    if (in.bad()) throw displayname + ": the file could not be read to its end";
    // Text without a single group mark is some other file, not a fixed file without groups
    // (a stray mark is reported where it stands).
    if (!text.empty() && text.find_first_of(kGroupMarks) == std::string::npos)
        throw displayname + ": the file holds no group (a group is NAME(MEMBER,...))";
    applyGroupsWhole(text, place);
    datacfactor = cfactor;
}

void Data::makeSuper(std::string superstring) {
    applyGroupsWhole(withoutBlanks(superstring), TextPlace{});
}

// The groups go into a copy that replaces the matrix only when every one of them was
// applied: a refused text leaves the matrix as it was.
void Data::applyGroupsWhole(const std::string& text, const TextPlace& place) {
    Data work(*this);
    work.applyGroupText(text, place);
    *this = std::move(work);
}

// Groups are applied one by one as they are read, so a member name is looked up in the
// matrix as the groups before it have left it, and a later group can take in an earlier
// one by its group name.
void Data::applyGroupText(const std::string& text, const TextPlace& place) {
    forceNames();
    std::size_t pos = 0;
    int unnamed = 0;
    while (true) {
        const std::size_t open = text.find_first_of(kGroupMarks, pos);
        if (open == std::string::npos) break;  // text after the last group is not used
        if (text[open] != '(') {
            throw place.at(open) + "unexpected \"" + text[open] + "\" outside a group";
        }
        std::string name = text.substr(pos, open - pos);
        if (name.empty() || name == "*") name += "Group" + std::to_string(unnamed++);
        std::vector<int> members;
        std::size_t p = open + 1;
        while (true) {
            const std::size_t mark = text.find_first_of(kGroupMarks, p);
            if (mark == std::string::npos) {
                throw place.at(open) + "group " + quoteToken(name) + " has no closing \")\"";
            }
            if (text[mark] == '(') {
                throw place.at(mark) + "unexpected \"(\" inside group " + quoteToken(name);
            }
            const std::string member = text.substr(p, mark - p);
            const int index = lookUpMember(member, place.at(p));
            if (std::find(members.begin(), members.end(), index) != members.end()) {
                throw place.at(p) + "individual " + quoteToken(member) +
                    " is listed twice in group " + quoteToken(name);
            }
            members.push_back(index);
            p = mark + 1;
            if (text[mark] == ')') break;
        }
        try {
            applySuper(name, members);
        } catch (const std::string& e) {
            throw place.at(open) + e;
        }
        pos = p;
        if (pos < text.size() && text[pos] == ',') ++pos;  // a comma between groups
    }
}

int Data::lookUpMember(const std::string& member, const std::string& where) const {
    const int index = getIndex(member);
    if (index >= 0) return index;
    if (!where.empty()) std::cerr << where << "unknown individual " << quoteToken(member) << "\n";
    std::cerr << "Individual " << member << " not recognised!" << std::endl;
    std::cerr << "Options are: ";
    for (int i = 0; i < getDim(); ++i) std::cerr << getnames(i) << " ";
    std::cerr << std::endl;
    throw std::string("State creation error: name not found!");
}

void Data::applySuper(std::string name, std::vector<int> ind) {
    if (ind.empty()) return;
    bool ignored = false;
    if (!name.empty() && name[0] == '*') {
        name.erase(0, 1);
        ignored = true;
    }
    std::sort(ind.begin(), ind.end());
    checkSuperGroup(name, ind);
    forceNames();
    mergeRows(ind);
    ignoresuper[ind[0]] = ignored;
    removeRows(ind);
    names[ind[0]] = name;
    numignore = static_cast<int>(std::count(ignoresuper.begin(), ignoresuper.end(), true));
}

void Data::checkSuperGroup(const std::string& name, const std::vector<int>& ind) const {
    const int rows = getDim();
    for (const std::vector<double>& r : data) {
        if (static_cast<int>(r.size()) != rows) {
            throw std::string("the matrix is not square; super individuals cannot be formed");
        }
    }
    if (static_cast<int>(neff.size()) != rows || static_cast<int>(ignoresuper.size()) != rows ||
        static_cast<int>(datarowsums.size()) != rows) {
        throw std::string("the matrix bookkeeping does not match its rows");
    }
    for (std::size_t k = 0; k < ind.size(); ++k) {
        if (ind[k] < 0 || ind[k] >= rows) {
            throw "row " + std::to_string(ind[k]) + " of super individual " + quoteToken(name) +
                " does not exist (the matrix has " + std::to_string(rows) + " rows)";
        }
        if (k > 0 && ind[k] == ind[k - 1]) {
            throw "row " + std::to_string(ind[k]) + " is listed twice in super individual " +
                quoteToken(name);
        }
    }
    if (name.empty()) throw std::string("a super individual needs a name");
    const std::size_t bad = name.find_first_of(kForbiddenInNames);
    if (bad != std::string::npos) {
        throw "name " + quoteToken(name) + " contains \"" + name[bad] +
            "\"; names may not contain ( ) , : or ;";
    }
    for (int i = 0; i < rows; ++i) {
        if (getnames(i) == name && !std::binary_search(ind.begin(), ind.end(), i)) {
            throw "super individual " + quoteToken(name) +
                " would have the name of an individual outside its group";
        }
    }
}

// Row r0 (the lowest member) becomes the sum of the member rows, then its column the sum
// of the member columns. Adding all rows before any column puts the whole block of cells
// between members, diagonal cells included, into the super individual's own cell, so the
// row sums and the total stay equal to the sums of the merged matrix.
void Data::mergeRows(const std::vector<int>& ind) {
    const std::size_t rows = data.size();
    const int r0 = ind[0];
    std::vector<double>& target = data[r0];
    for (std::size_t k = 1; k < ind.size(); ++k) {
        const std::vector<double>& source = data[ind[k]];
        for (std::size_t c = 0; c < rows; ++c) target[c] += source[c];
    }
    for (std::size_t k = 1; k < ind.size(); ++k) {
        const int r = ind[k];
        for (std::size_t c = 0; c < rows; ++c) data[c][r0] += data[c][r];
        neff[r0] += neff[r];
        datarowsums[r0] += datarowsums[r];
    }
}

void Data::removeRows(const std::vector<int>& ind) {
    if (ind.size() < 2) return;
    std::vector<char> gone(data.size(), 0);
    for (std::size_t k = 1; k < ind.size(); ++k) gone[ind[k]] = 1;
    const std::size_t first = static_cast<std::size_t>(ind[1]);
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (!gone[i]) eraseMarked(data[i], gone, first);
    }
    eraseMarked(data, gone, first);
    eraseMarked(neff, gone, first);
    eraseMarked(names, gone, first);
    eraseMarked(datarowsums, gone, first);
    eraseMarked(ignoresuper, gone, first);
}

}  // namespace kiv
