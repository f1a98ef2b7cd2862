/*
 * Builds the PCA and trace tables as complete strings in memory; writing them is the caller's
 * task. Values go through csvNumber and names through csvField, so a name with a comma cannot
 * shift the columns. Component and trace vectors that are too short are padded by valueAt, so
 * their lines keep the full number of fields.
 */
#include "gui/plotcsv.h"

#include <algorithm>

#include "gui/inputdata_format.h"

namespace kiv {

namespace {

double valueAt(const std::vector<double>& trace, std::size_t i) {
    return i < trace.size() ? trace[i] : -1.0;
}

void appendTraceValues(std::string* line, const TraceSet& t, std::size_t i) {
    // This order must match the column heads in traceCsvText: K, alpha, beta, delta, F.
    for (const std::vector<double>* trace : {&t.populations, &t.alpha, &t.beta, &t.delta, &t.F})
        *line += "," + csvNumber(valueAt(*trace, i));
}

}  // namespace

std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        // A quote is written twice: a"b becomes "a""b".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string csvNumber(double value) {
    return formatC("%g", value);
}

std::string pcaCsvText(const std::vector<std::string>& componentNames,
                       const std::vector<double>& eigenvalues,
                       const std::vector<std::vector<double>>& components,
                       const std::vector<std::string>& names) {
    std::string text = "Label";
    for (const std::string& name : componentNames) text += "," + csvField(name);
    text += "\nEigenvalue";
    for (double e : eigenvalues) text += "," + csvNumber(e);
    text += "\n";
    // components is stored by component but the table runs by individual, so each line takes entry
    // j of every component.
    for (std::size_t j = 0; j < names.size(); ++j) {
        text += csvField(names[j]);
        for (const std::vector<double>& component : components)
            text += "," + csvNumber(valueAt(component, j));
        text += "\n";
    }
    return text;
}

std::size_t TraceSet::samples() const {
    std::size_t n = 0;
    for (const std::vector<double>* trace : {&populations, &alpha, &beta, &delta, &F})
        n = std::max(n, trace->size());
    return n;
}

std::string traceCsvText(const TraceSet& first, const TraceSet& second) {
    // empty() looks at populations alone, so that trace decides whether the second block of
    // columns appears.
    const bool both = !second.empty();
    std::string text = "Iteration,K,alpha,beta,delta,F";
    if (both) text += ",K2,alpha2,beta2,delta2,F2";
    text += "\n";
    const std::size_t rows = std::max(first.samples(), both ? second.samples() : 0);
    for (std::size_t i = 0; i < rows; ++i) {
        std::string line = std::to_string(i);
        appendTraceValues(&line, first, i);
        if (both) appendTraceValues(&line, second, i);
        text += line + "\n";
    }
    return text;
}

}  // namespace kiv
