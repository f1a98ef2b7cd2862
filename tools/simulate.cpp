// kiv_simulate: writes a simulated copy matrix file with planted population structure,
// and optionally a fixed population file over it.

#include <getopt.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "kiv/textparse.h"
#include "tools/simdata.h"

namespace {

// Turns a command line into a simulated copy matrix file and, on request, a fixed population file
// drawn from the same simulation. The arguments are parsed and checked into one options record
// before anything is simulated, so a bad command line creates no file. The simulation is then held
// in memory and passed to the writers one after the other, each output going through a temporary
// file and a rename. The exit status is 2 for a bad command line, 1 for a failed simulation or
// write and 0 on success.
const char* const kUsage =
    "usage: kiv_simulate --n N --k K --seed S [--within W] [--between B] [--cfactor C]\n"
    "                    [--fixed FILE --per-group M] OUTFILE\n"
    "  --n N          number of individuals (1 to 10000)\n"
    "  --k K          number of planted groups (1 to N)\n"
    "  --seed S       seed of the generator\n"
    "  --within W     mean copy count between members of one group (default 20)\n"
    "  --between B    mean copy count between members of different groups (default 2)\n"
    "  --cfactor C    writes a \"#Cfactor C\" line when C is above 0; the counts vary\n"
    "                 more than Poisson ones, so a C near 1 + W/5 suits them (5 for the\n"
    "                 default W); a C well below that keeps every individual apart\n"
    "  --fixed FILE   also writes a fixed population file, one group per planted group,\n"
    "  --per-group M  holding its first M members\n";

// The matrix is held in memory as doubles: 10000 individuals take 800 MB.
const long kMaxIndividuals = 10000;

// The have flags record that the required options were given with valid values, since the defaults
// in opts would otherwise hide a missing one. A perGroup of 0 means not given, because readOption
// accepts nothing below 1.
struct Options {
    kivsim::SimOptions opts;
    std::string outfile;
    std::string fixedfile;
    long perGroup = 0;
    bool haveN = false, haveK = false, haveSeed = false;
};

bool readLong(const char* text, long& value) {
    return kiv::parseLong(text, value).ok();
}
bool readDouble(const char* text, double& value) {
    return kiv::parseDouble(text, value).ok();
}

// Stores one option and returns whether its value is acceptable. The range test runs only after a
// successful parse, and a repeated option overwrites the earlier value. That k does not exceed n
// can't be tested here, as the options may come in any order.
bool readOption(int code, const char* arg, Options& o) {
    long v = 0;
    switch (code) {
        case 'n':
            o.haveN = readLong(arg, v) && v >= 1 && v <= kMaxIndividuals;
            o.opts.n = static_cast<int>(v);
            return o.haveN;
        case 'k':
            o.haveK = readLong(arg, v) && v >= 1 && v <= kMaxIndividuals;
            o.opts.k = static_cast<int>(v);
            return o.haveK;
        case 's':
            o.haveSeed = readLong(arg, v) && v >= 0;
            o.opts.seed = static_cast<unsigned long>(v);
            return o.haveSeed;
        case 'w':
            return readDouble(arg, o.opts.within) && o.opts.within >= 0;
        case 'b':
            return readDouble(arg, o.opts.between) && o.opts.between >= 0;
        case 'c':
            // No range test: a value of 0 or below is valid and means that no "#Cfactor" line is
            // written.
            return readDouble(arg, o.opts.cfactor);
        case 'f':
            o.fixedfile = arg;
            return !o.fixedfile.empty();
        case 'p':
            return readLong(arg, o.perGroup) && o.perGroup >= 1 && o.perGroup <= kMaxIndividuals;
        default:
            return false;
    }
}

bool parseArguments(int argc, char** argv, Options& o) {
    static const option kOptions[] = {{"n", required_argument, nullptr, 'n'},
                                      {"k", required_argument, nullptr, 'k'},
                                      {"seed", required_argument, nullptr, 's'},
                                      {"within", required_argument, nullptr, 'w'},
                                      {"between", required_argument, nullptr, 'b'},
                                      {"cfactor", required_argument, nullptr, 'c'},
                                      {"fixed", required_argument, nullptr, 'f'},
                                      {"per-group", required_argument, nullptr, 'p'},
                                      {nullptr, 0, nullptr, 0}};
    // Makes getopt print its own message for an unknown option or a missing argument, which is why
    // the loop below stays silent on '?'.
    opterr = 1;
    int code;
    // The long_only variant also takes a single dash, so -seed 1 works like --seed 1.
    while ((code = getopt_long_only(argc, argv, "", kOptions, nullptr)) != -1) {
        if (code == '?' || !readOption(code, optarg, o)) {
            if (code != '?') std::cerr << "kiv_simulate: bad value \"" << optarg << "\"\n";
            return false;
        }
    }
    // Exactly one argument must remain after the options, the output path.
    if (optind != argc - 1) return false;
    o.outfile = argv[optind];
    if (!o.haveN || !o.haveK || !o.haveSeed || o.opts.k > o.opts.n) return false;
    // True when both --fixed and --per-group were given or neither was. With --fixed alone the
    // sides are false and true, so the command line is refused.
    return o.fixedfile.empty() == (o.perGroup == 0);
}

// Writes beside the target first, so that a failure never leaves a truncated file.
template <typename Writer>
bool writeFile(const std::string& path, Writer write) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp);
        if (!out) return false;
        write(out);
        // Buffered data may fail only when it reaches the disk, so the stream is flushed before
        // its state is tested.
        out.flush();
        if (!out) {
            std::remove(temp.c_str());
            return false;
        }
    }
    // The inner block has closed the stream by now, so the complete file is what takes the
    // target's name.
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseArguments(argc, argv, o)) {
        std::cerr << kUsage;
        return 2;
    }
    try {
        const kivsim::SimData sim = kivsim::simulate(o.opts);
        if (!writeFile(o.outfile, [&](std::ostream& out) {
                kivsim::writeCopyFile(out, sim, o.opts.cfactor);
            })) {
            std::cerr << "kiv_simulate: cannot write " << o.outfile << "\n";
            return 1;
        }
        // Runs only after the matrix file is in place; if this write fails, that file stays.
        if (!o.fixedfile.empty() && !writeFile(o.fixedfile, [&](std::ostream& out) {
                kivsim::writeFixedFile(out, sim, static_cast<int>(o.perGroup));
            })) {
            std::cerr << "kiv_simulate: cannot write " << o.fixedfile << "\n";
            return 1;
        }
    } catch (const std::string& e) {
        std::cerr << "kiv_simulate: " << e << "\n";
        return 1;
    }
    return 0;
}
