#ifndef KIV_GUI_PLOTCSV_H
#define KIV_GUI_PLOTCSV_H

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

// The CSV tables of the two plot windows, as text: fields joined by ",", every line ended by
// one line feed, numbers as "%g" prints them in the C locale (at most six significant
// digits: 12.5, 2e-05, 2.5e+06, 0.333333).

namespace kiv {

// A field as RFC 4180 wants it: quoted, with its quotes doubled, when it holds a comma, a
// quote, a carriage return or a line feed; unchanged otherwise.
std::string csvField(const std::string& text);

// A number as the tables write it.
std::string csvNumber(double value);
// The same number appended to line.
void appendCsvNumber(std::string* line, double value);

// The PCA table: "Label," and the component names; "Eigenvalue," and the eigenvalues; then
// one line per individual, its name and its value in every component, component 1 first.
// components[k][j] is the value of component k for individual j; names[j] names
// individual j.
std::string pcaCsvText(const std::vector<std::string>& componentNames,
                       const std::vector<double>& eigenvalues,
                       const std::vector<std::vector<double>>& components,
                       const std::vector<std::string>& names);
// The same table written to out line by line, without holding it whole. progress, when
// given, hears the percent of individual lines written (about every hundredth) and stops
// the table by answering false; the result is then false and out holds part of it.
bool writePcaCsv(std::ostream& out, const std::vector<std::string>& componentNames,
                 const std::vector<double>& eigenvalues,
                 const std::vector<std::vector<double>>& components,
                 const std::vector<std::string>& names,
                 const std::function<bool(int)>& progress = std::function<bool(int)>());

// The five MCMC traces of one data set, one value per kept sample.
struct TraceSet {
    std::vector<double> populations, alpha, beta, delta, F;
    bool empty() const { return populations.empty(); }
    // The number of samples: the length of the longest trace.
    std::size_t samples() const;
};

// The trace table: "Iteration,K,alpha,beta,delta,F" (and ",K2,alpha2,beta2,delta2,F2" when
// second holds traces), then one line per sample of the first data set (the length of its
// populations trace); a value a trace does not reach is written as -1, and samples of the
// second data set beyond the first's length are not written.
std::string traceCsvText(const TraceSet& first, const TraceSet& second);

}  // namespace kiv

#endif
