/*
 * Writes the PCA table and the trace table as comma-separated text. Names pass through csvField
 * and measured values through appendCsvNumber, so quoting and number format are settled in one
 * place each. The PCA table goes to a stream line by line and can be stopped between rows, while
 * the trace table is built whole in memory.
 */
#include "logic/plots/plotcsv.h"

#include <algorithm>
#include <charconv>
#include <ostream>
#include <sstream>

#include "dataset/inputdata_format.h"

namespace kiv {

namespace {

double valueAt(const std::vector<double>& trace, std::size_t i) {
    // A vector too short for row i yields -1, so the row keeps its number of columns.
    return i < trace.size() ? trace[i] : -1.0;
}

void appendTraceValues(std::string* line, const TraceSet& t, std::size_t i) {
    // This order must match the header in traceCsvText, where populations stand under K.
    for (const std::vector<double>* trace : {&t.populations, &t.alpha, &t.beta, &t.delta, &t.F})
        *line += "," + csvNumber(valueAt(*trace, i));
}

}  // namespace

std::string csvField(const std::string& text) {
    // Plain text, the empty text included, passes unquoted. A field such as a"b,c becomes
    // "a""b,c": quotes inside are doubled and the whole is enclosed.
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string csvNumber(double value) {
    std::string out;
    appendCsvNumber(&out, value);
    return out;
}

void appendCsvNumber(std::string* line, double value) {
    // to_chars with a precision prints as printf does in the C locale, whatever the
    // user's locale, and far faster than printf.
    char buffer[32];
    // Six significant digits turn 1234567 into 1.23457e+06. The longest such output is well under
    // 32 characters.
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    // to_chars writes no terminating zero, so the end comes from r.ptr.
    line->append(buffer, r.ptr);
}

bool writePcaCsv(std::ostream& out, const std::vector<std::string>& componentNames,
                 const std::vector<double>& eigenvalues,
                 const std::vector<std::vector<double>>& components,
                 const std::vector<std::string>& names, const std::function<bool(int)>& progress) {
    std::string line = "Label";
    for (const std::string& name : componentNames) line += "," + csvField(name);
    line += "\nEigenvalue";
    for (double e : eigenvalues) {
        line += ',';
        appendCsvNumber(&line, e);
    }
    line += '\n';
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    // At least 1, so the remainder below never divides by zero. With 250 names the step is 2, and
    // progress hears from every second row.
    const std::size_t step = std::max<std::size_t>(1, names.size() / 100);
    for (std::size_t j = 0; j < names.size(); ++j) {
        // An empty progress function is skipped. After a stop, the rows already written stay in
        // out.
        if (progress && j % step == 0 && !progress(static_cast<int>(100 * j / names.size())))
            return false;
        line = csvField(names[j]);
        // components is stored by component but the table runs by individual, so each line takes
        // entry j from every component.
        for (const std::vector<double>& component : components) {
            line += ',';
            appendCsvNumber(&line, valueAt(component, j));
        }
        line += '\n';
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
    }
    return true;
}

std::string pcaCsvText(const std::vector<std::string>& componentNames,
                       const std::vector<double>& eigenvalues,
                       const std::vector<std::vector<double>>& components,
                       const std::vector<std::string>& names) {
    std::ostringstream out;
    writePcaCsv(out, componentNames, eigenvalues, components, names);
    return out.str();
}

std::size_t TraceSet::samples() const {
    std::size_t n = 0;
    for (const std::vector<double>* trace : {&populations, &alpha, &beta, &delta, &F})
        n = std::max(n, trace->size());
    return n;
}

std::string traceCsvText(const TraceSet& first, const TraceSet& second) {
    // The same flag governs header and rows, which keeps both at 6 columns for one set or 11 for
    // two.
    const bool both = !second.empty();
    std::string text = "Iteration,K,alpha,beta,delta,F";
    if (both) text += ",K2,alpha2,beta2,delta2,F2";
    text += "\n";
    // The first set's populations fix the row count: longer traces are cut there and shorter ones
    // filled with -1.
    const std::size_t rows = first.populations.size();
    for (std::size_t i = 0; i < rows; ++i) {
        std::string line = std::to_string(i);
        appendTraceValues(&line, first, i);
        if (both) appendTraceValues(&line, second, i);
        text += line + "\n";
    }
    return text;
}

}  // namespace kiv
