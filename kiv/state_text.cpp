#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <utility>

#include "kiv/data.h"
#include "kiv/kvxml.h"
#include "kiv/state.h"
#include "kiv/textparse.h"

namespace kiv {

namespace {

const char* const kGroupChars = "(),";

void reportUnknownName(const Data& data, const std::string& name) {
    std::cerr << "Individual " << name << " not recognised!" << std::endl;
    std::cerr << "Options are: ";
    for (int r = 0; r < data.getDim(); ++r) std::cerr << data.getnames(r) << " ";
    std::cerr << std::endl;
}

}  // namespace

State::State(Data* d, KvXml* infile, std::vector<double> bvec, double a, int betamodelin,
             double corfactorin, bool readp, Data* d2, int datainferencein, int modeltypein) {
    initFields(d, std::move(bvec), a, betamodelin, corfactorin, d2, datainferencein, modeltypein);
    if (infile == nullptr) throw std::string("State creation error: no result file given!");
    const std::string text = getFromFile(infile, readp);
    commitPartition(parseState(text));
    createParams(alpha);
}

State::State(Data* d, std::string stringin, std::vector<double> bvec, double a, int betamodelin,
             bool isfile, double corfactorin, Data* d2, int datainferencein, int modeltypein) {
    initFields(d, std::move(bvec), a, betamodelin, corfactorin, d2, datainferencein, modeltypein);
    const std::string text = isfile ? popTextFromFile(stringin) : stringin;
    commitPartition(parseState(text));
    createParams(a);
}

std::string State::popTextFromFile(const std::string& fname) {
    std::ifstream in(fname);
    if (!in) {
        const int error = errno;
        throw "Invalid file! " + fname + " cannot be opened: " + std::strerror(error);
    }
    std::string line, last;
    bool found = false;
    while (std::getline(in, line)) {
        if (line.find('(') != std::string::npos) {
            last = line;
            found = true;
        }
    }
    if (!found) throw std::string("Population tag not found!");
    return last;
}

void State::setprint(std::ostream* out) const {
    *out << "<Pop>";
    for (const std::vector<int>& members : indinp) {
        if (members.empty()) continue;
        *out << "(";
        for (std::size_t k = 0; k < members.size(); ++k) {
            if (k > 0) *out << ",";
            *out << data->getnames(members[k]);
        }
        *out << ")";
    }
    *out << "</Pop>" << std::endl;
}

// Reads the groups of a population string into a new partition; the state itself is not
// touched, so a bad text leaves it as it was.
State::Partition State::parseState(const std::string& statein) const {
    const int rows = getDim();
    Partition p;
    p.ind.assign(rows, -1);
    int popcounter = -1;
    std::size_t pos = 0;
    std::size_t found = statein.find_first_of(kGroupChars);
    while (found != std::string::npos) {
        const char c = statein[pos];
        if (c == '(') {
            ++popcounter;
            p.indinp.emplace_back();
            p.psize.push_back(0);
        }
        // Only at the very start can the separator found be the one at pos.
        if (found == pos) {
            found = statein.find_first_of(kGroupChars, pos + 1);
            if (found == std::string::npos) break;
        }
        if (c == '(' || c == ',') {
            const std::string name = statein.substr(pos + 1, found - pos - 1);
            if (popcounter < 0) {
                std::cerr << "Individual " << name
                          << " stands before the first population in state input string."
                          << std::endl;
                throw std::string("State creation error: name before the first \"(\"!");
            }
            const int row = data->getIndex(name);
            if (row < 0 || row >= rows) {
                reportUnknownName(*data, name);
                throw std::string("State creation error: name not found!");
            }
            if (p.ind[row] >= 0) {
                std::cerr << "Individual " << name << " is listed twice in state input string."
                          << std::endl;
                throw std::string("State creation error: name listed twice!");
            }
            p.ind[row] = popcounter;
            p.psize.back() += data->nindiv(row);
            p.indinp.back().push_back(row);
        }
        pos = found;
        found = statein.find_first_of(kGroupChars, pos + 1);
    }
    for (int r = 0; r < rows; ++r) {
        if (p.ind[r] < 0) {
            std::cerr << "Error: Individual " << r << " named " << data->getnames(r)
                      << " not found in state input string." << std::endl;
            throw std::string("State creation error");
        }
    }
    return p;
}

void State::readState(std::string statein) {
    commitPartition(parseState(statein));
    // Keep the block sums in step with the new partition.
    rebuildRowSumTotals();
    rebuildBlockSums(false);
}

std::vector<double> State::readOutputVectorD(std::string str) {
    const std::size_t gt = str.find('>');
    const std::size_t start = gt == std::string::npos ? 0 : gt + 1;
    const std::size_t lt = str.find('<', start);
    const std::string text =
        str.substr(start, lt == std::string::npos ? std::string::npos : lt - start);
    std::vector<double> values;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text.find(',', from);
        const std::string piece =
            text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        values.push_back(parseLeadingDouble(piece));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return values;
}

void State::setBetaFromString(std::string str) {
    beta = readOutputVectorD(std::move(str));
}

void State::setAlphaFromString(std::string str) {
    const std::vector<double> values = readOutputVectorD(std::move(str));
    alpha = values[0];
    if (values.size() > 1) throw std::string("Error: too many alphas specified!");
}

void State::setDeltaFromString(std::string str) {
    delta = readOutputVectorD(std::move(str));
}

void State::setFFromString(std::string str) {
    betaF = readOutputVectorD(std::move(str));
}

std::string State::getFromFile(KvXml* infile, bool readparams) {
    if (infile == nullptr) throw std::string("Error in getFromFile: no result file given!");
    const KvXml::Pos start = infile->tellg();
    std::string result;
    try {
        bool first = true;
        while (true) {
            const std::string line = infile->getLine();
            // A block cut short ends where the next one starts: never read its values. The
            // reader goes back to this block's start even when that line was the last one,
            // so that the caller's search finds the next block, as every block reader does.
            if (!first && beginsIterationBlock(line)) {
                infile->clear();
                break;
            }
            first = false;
            if (line.find("<Pop>") != std::string::npos) result = line;
            if (readparams) {
                if (line.find("<beta>") != std::string::npos) setBetaFromString(line);
                if (line.find("<alpha>") != std::string::npos) setAlphaFromString(line);
                if (line.find("<delta>") != std::string::npos) setDeltaFromString(line);
                if (line.find("<F>") != std::string::npos) setFFromString(line);
            }
            if (endsIterationBlock(line) || infile->eof()) break;
        }
        if (readparams) checkReadParameters();
    } catch (...) {
        infile->seekg(start);
        throw;
    }
    infile->seekg(start);
    return result;
}

namespace {

// A value list of a block must hold only values in (low, high) (low itself too when
// lowAllowed); the first one outside is reported by name.
void requireWithin(const std::vector<double>& values, const char* name, double low, bool lowAllowed,
                   double high, const char* range) {
    for (double v : values) {
        const bool above = lowAllowed ? v >= low : v > low;
        if (std::isfinite(v) && above && v < high) continue;
        std::ostringstream text;
        text.imbue(std::locale::classic());
        text << "Result block: " << name << " = " << v << " cannot be read: " << name << " must be "
             << range << "!";
        throw text.str();
    }
}

}  // namespace

// The parameters a block supplied, before any of them is used: a value the model cannot
// score with (not finite, F outside (0, 1), delta or alpha not above 0) is refused here
// rather than failing later inside the model or its updates.
void State::checkReadParameters() const {
    const double inf = std::numeric_limits<double>::infinity();
    requireWithin({alpha}, "alpha", 0, false, inf, "above 0");
    requireWithin(betaF, "F", 0, false, 1, "strictly between 0 and 1");
    requireWithin(delta, "delta", 0, false, inf, "above 0");
    requireWithin(beta, "beta", 0, true, inf, "a finite number of at least 0");
}

}  // namespace kiv
