#ifndef KIV_TOOLS_SIMDATA_H
#define KIV_TOOLS_SIMDATA_H

// Simulated copy matrices with planted population structure, for tests, benchmarks and
// the example data set. Not part of the application. Uses its own generator so that it
// never disturbs the program's random stream.

#include <iosfwd>
#include <string>
#include <vector>

namespace kivsim {

struct SimOptions {
    int n = 20;              // individuals
    int k = 3;               // planted groups
    unsigned long seed = 1;  // generator seed
    double within = 20.0;    // mean copy count towards a member of one's own group
    double between = 2.0;    // mean copy count towards a member of another group
    double cfactor = -1.0;   // written as a "#Cfactor" line when above 0
};

struct SimData {
    std::vector<std::vector<double>> matrix;  // n x n, zero diagonal
    std::vector<std::string> names;           // one per individual
    std::vector<int> group;                   // planted group of each individual
};

SimData simulate(const SimOptions& opts);

// Writes the copy matrix file with a "RECIPIENT" header line and row names.
void writeCopyFile(std::ostream& out, const SimData& sim, double cfactor);
// Writes a fixed population file with one named group per planted group, holding the
// first `perGroup` members of each group.
void writeFixedFile(std::ostream& out, const SimData& sim, int perGroup);
// The planted partition as a population string: "<Pop>(A,B)(C)...</Pop>", one group after
// another, each member by name.
std::string plantedPopulations(const SimData& sim);
// An MCMC result file of `blocks` iteration blocks, every one holding the planted partition,
// whose header names dataFile as the data it was run on.
void writePlantedResultFile(std::ostream& out, const SimData& sim, int blocks,
                            const std::string& dataFile);
// A tree file over the planted groups: each group a balanced subtree of its members, every
// branch 1e-05 long, the groups joined one after another.
void writePlantedTreeFile(std::ostream& out, const SimData& sim);

}  // namespace kivsim

#endif
