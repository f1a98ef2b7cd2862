/*
 * Reduces the part of a data set that a window depends on to a flat key of numbers and texts. The
 * public makers choose a kind and go through take(), and matches() takes a fresh key of the same
 * kind and population and compares the two. Key layout therefore matters only within one kind, but
 * whatever must count as a change has to be put in the key.
 */
#include "logic/organise/datasnapshot.h"

#include <algorithm>
#include <string>

#include "dataset/inputdata.h"
#include "kiv/data.h"

namespace {

// Stands in the key where the data set could not say what was asked, so that a snapshot of
// an inconsistent data set differs from any sound one.
constexpr long kUnreadable = -2;

}  // namespace

DataSnapshot DataSnapshot::ofRows(const InputData& data) {
    return take(Kind::Rows, data, -1);
}
DataSnapshot DataSnapshot::ofPopulations(const InputData& data) {
    return take(Kind::Populations, data, -1);
}
DataSnapshot DataSnapshot::ofPopulationOrder(const InputData& data) {
    return take(Kind::PopulationOrder, data, -1);
}
DataSnapshot DataSnapshot::ofDisplayOrder(const InputData& data) {
    return take(Kind::DisplayOrder, data, -1);
}
// pop is kept in the snapshot so that matches() asks about the same population again; the other
// kinds carry -1.
DataSnapshot DataSnapshot::ofPopulation(const InputData& data, long pop) {
    return take(Kind::Population, data, pop);
}

bool DataSnapshot::matches(const InputData& data) const {
    return take(kind, data, pop) == *this;
}

bool DataSnapshot::operator==(const DataSnapshot& o) const {
    return kind == o.kind && pop == o.pop && numbers == o.numbers && texts == o.texts;
}

// Sorting makes the key independent of the order in which members are listed. The leading count
// keeps neighbouring populations apart: {1},{2,3} gives 1,1,2,2,3 while {1,2},{3} gives 2,1,2,1,3.
// A throw leaves the marker, which no count can equal.
void DataSnapshot::addMembers(const InputData& data, long p) {
    try {
        std::vector<int> members = data.getIndInPopIndexes(p, false);
        std::sort(members.begin(), members.end());
        numbers.push_back(static_cast<long>(members.size()));
        numbers.insert(numbers.end(), members.begin(), members.end());
    } catch (...) {
        numbers.push_back(kUnreadable);
    }
}

void DataSnapshot::addPopulations(const InputData& data) {
    numbers.push_back(data.hasTree() ? 1 : 0);
    numbers.push_back(data.getNumPops());
    // Sorts a copy, since the data set is const and the order of continents is not to count here.
    std::vector<int> continents = data.contindex;
    std::sort(continents.begin(), continents.end());
    numbers.push_back(static_cast<long>(continents.size()));
    numbers.insert(numbers.end(), continents.begin(), continents.end());
    for (long p = 0; p < data.getNumPops(); ++p) addMembers(data, p);
}

DataSnapshot DataSnapshot::take(Kind kind, const InputData& data, long pop) {
    DataSnapshot s(kind, pop);
    // -1 tells a data set without data from an empty matrix, and makes the loop over row names run
    // zero times.
    const long N = data.hasData() ? data.d->getDim() : -1;
    s.numbers.push_back(N);
    switch (kind) {
        case Kind::Rows:
            for (int r = 0; r < N; ++r) s.texts.push_back(wxString(data.d->getnames(r)));
            break;
        case Kind::Populations:
            s.addPopulations(data);
            break;
        case Kind::PopulationOrder:
            s.addPopulations(data);
            // Appended unsorted, because here the order itself is what must not change.
            s.numbers.insert(s.numbers.end(), data.poporder.begin(), data.poporder.end());
            break;
        case Kind::DisplayOrder: {
            const std::vector<int>& order = data.hasTree() ? data.order : data.defaultorder;
            // The tree flag is part of the key, so gaining or losing a tree is a change even when
            // both orders are equal.
            s.numbers.push_back(data.hasTree() ? 1 : 0);
            s.numbers.insert(s.numbers.end(), order.begin(), order.end());
            break;
        }
        case Kind::Population:
            s.numbers.push_back(data.hasTree() ? 1 : 0);
            s.addMembers(data, pop);
            break;
    }
    return s;
}
