// Newick text of a subtree, in both directions.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kiv/data.h"
#include "kiv/node.h"
#include "kiv/textparse.h"

namespace kiv {

namespace {

// A double has no non-zero digit this far after the point, so more would only add zeros.
constexpr int kMaxDigits = 800;
constexpr double kLongest = std::numeric_limits<double>::max();
const char* const kNegative = "is negative";

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the decimal number that [first, last) begins with, after leading blanks, taking the
// longest valid prefix as a stream extraction does (so no "inf" or "nan"). False when no
// number is there or it overflows a double.
bool readNumber(const char* first, const char* last, double& out) {
    while (first < last && isBlank(*first)) ++first;
    const char* p = first;
    if (p < last && (*p == '+' || *p == '-')) ++p;
    if (p == last || !(isDigit(*p) || *p == '.')) return false;
    double value = 0;
    const NumberRead r =
        parseDouble(std::string_view(first, static_cast<size_t>(last - first)), value);
    if (!r.found || std::isinf(value)) return false;
    out = value;
    return true;
}

bool readNumber(const std::string& s, size_t from, size_t to, double& out) {
    return readNumber(s.data() + from, s.data() + to, out);
}

[[noreturn]] void refuseText(const std::string& what);

// A number of the text where the writer puts one (a branch length or a support label),
// read as readNumber reads it, except that a number too large for a double is refused
// instead of being taken for no number; the value must lie in [low, high], or the text is
// refused with what, the number and outside (what a value out of range is).
bool readWrittenNumber(const std::string& s, size_t from, size_t to, double low, double high,
                       const std::string& what, const char* outside, double& out) {
    double value = 0;
    const char* first = s.data() + from;
    const char* last = s.data() + to;
    while (first < last && isBlank(*first)) ++first;
    const char* p = first;
    if (p < last && (*p == '+' || *p == '-')) ++p;
    if (p == last || !(isDigit(*p) || *p == '.')) return false;
    const NumberRead r =
        parseDouble(std::string_view(first, static_cast<size_t>(last - first)), value);
    if (!r.found) return false;
    const std::string token = quoteToken(std::string_view(first, r.stop));
    if (std::isinf(value)) refuseText(what + " " + token + " is too large to be read");
    if (value < low || value > high) refuseText(what + " " + token + " " + outside);
    out = value;
    return true;
}

// What the writer puts after a node's colon: its father's height less its own, which is
// never negative in a tree of this program. Heights read from text follow the left child
// only, so a right child may stand a rounding above its father; it is written at length 0,
// the smallest length the reader takes.
double writtenDistance(const Node& n) {
    const double dist = n.getDist();
    if (!std::isfinite(dist))
        throw std::string("Node::newick: the branch length above node " + std::to_string(n.id) +
                          " is not finite and cannot be written");
    return dist < 0 ? 0.0 : dist;
}

void appendFormatted(std::string& out, double v, std::chars_format format, int precision) {
    // Fixed notation of a huge value needs up to 309 digits before the point.
    char buf[kMaxDigits + 400];
    auto result = std::to_chars(buf, buf + sizeof buf, v, format, precision);
    out.append(buf, result.ptr);
}

[[noreturn]] void refuseText(const std::string& what) {
    throw std::string("Newick text: " + what);
}

// One pair of brackets: where it opens and closes and where its one comma stands.
struct Bracket {
    size_t open, comma, close;
};
constexpr size_t kNone = static_cast<size_t>(-1);

// The brackets of a whole text in the order they open, found in one pass. Refuses anything
// that is not a binary tree of brackets. A pre-order walk of the tree meets its internal
// nodes in this same order.
std::vector<Bracket> scanBrackets(const std::string& s) {
    std::vector<Bracket> brackets;
    std::vector<size_t> open;  // indexes into brackets
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '(') {
            if (i > 0 && s[i - 1] != '(' && s[i - 1] != ',')
                refuseText("'(' at position " + std::to_string(i) + " does not start a subtree");
            open.push_back(brackets.size());
            brackets.push_back({i, kNone, kNone});
        } else if (c == ',') {
            if (open.empty())
                refuseText("',' at position " + std::to_string(i) + " lies outside all brackets");
            Bracket& b = brackets[open.back()];
            if (b.comma != kNone)
                refuseText("the bracket at position " + std::to_string(b.open) +
                           " holds more than two subtrees");
            b.comma = i;
        } else if (c == ')') {
            if (open.empty())
                refuseText("')' at position " + std::to_string(i) + " has no matching '('");
            Bracket& b = brackets[open.back()];
            open.pop_back();
            if (b.comma == kNone)
                refuseText("the bracket at position " + std::to_string(b.open) +
                           " holds one subtree instead of two");
            b.close = i;
        }
    }
    if (!open.empty())
        refuseText("the text ends inside the bracket opened at position " +
                   std::to_string(brackets[open.back()].open) + " (unbalanced or cut short)");
    return brackets;
}

// Looks leaf names up the way Data::getIndex does, but in constant time per name: every
// row answers to its name (or its decimal index when it has none), the first row winning.
std::unordered_map<std::string, int> rowsByName(const Data& d) {
    std::unordered_map<std::string, int> rows;
    const int n = d.getDim();
    rows.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) rows.emplace(d.getnames(i), i);
    return rows;
}

size_t lastColon(const std::string& s, size_t from, size_t to) {
    for (size_t i = to; i > from; --i)
        if (s[i - 1] == ':') return i - 1;
    return std::string::npos;
}

}  // namespace

int Node::getStartPt(const std::string& s) {
    int depth = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '(') ++depth;
        if (s[i] == ')') --depth;
        if (s[i] == ',' && depth == 1) return static_cast<int>(i);
    }
    return 0;
}

int Node::getEndPt(const std::string& s, char value, int i0) {
    int depth = 0;
    int r = 0;
    for (size_t i = static_cast<size_t>(std::max(i0, 0)); i < s.size(); ++i) {
        if (s[i] == '(') ++depth;
        if (s[i] == ')') --depth;
        if (s[i] == value || (s[i] == ')' && depth == 0)) r = static_cast<int>(i);
    }
    return r;
}

double Node::getAge(const std::string& s, int a, int b) {
    if (b < 1) return 0;
    const long size = static_cast<long>(s.size());
    const long from = std::clamp(static_cast<long>(a) + 1, 0L, size);
    const long to = std::clamp(static_cast<long>(b), 0L, size);
    double value = 0;
    if (from >= to || !readNumber(s, static_cast<size_t>(from), static_cast<size_t>(to), value))
        return 0;
    return value;
}

std::string Node::newick(Data* d, int p) const {
    if (!d) throw std::string("Node::newick: no data to name the leaves");
    if (p < 0) p = 6;  // as printf takes a negative precision
    p = std::min(p, kMaxDigits);
    const int rows = d->getDim();

    std::string out;
    auto appendLabel = [&](const Node* n) {
        if (n->id >= 0 && n->id < rows) out += d->getnames(n->id);
        out += ':';
        appendFormatted(out, writtenDistance(*n), std::chars_format::scientific, p);
    };
    auto appendWeights = [&](const Node* n) {
        if (!n->intree || !(n->weight >= 0)) return;
        if (n->weight > 1)
            throw std::string("Node::newick: the certainty " + formatNumber(n->weight) +
                              " of node " + std::to_string(n->id) +
                              " is above 1 and cannot be written");
        appendFormatted(out, 1 - n->weight, std::chars_format::fixed, 3);
        if (n->weight2 >= 0) {
            out += '|';
            appendFormatted(out, 1 - n->weight2, std::chars_format::fixed, 3);
        }
    };

    // Each internal node is visited three times: before, between and after its children.
    struct Visit {
        const Node* node;
        int stage;
    };
    std::vector<Visit> todo{{this, 0}};
    while (!todo.empty()) {
        const size_t top = todo.size() - 1;
        const Node* n = todo[top].node;
        if (todo[top].stage == 0) {
            if (n->hasOneChild()) refuseUnmatched('A');
            if (!n->left) {
                appendLabel(n);
                todo.pop_back();
                continue;
            }
            out += '(';
            todo[top].stage = 1;
            todo.push_back({n->left, 0});
        } else if (todo[top].stage == 1) {
            out += ',';
            todo[top].stage = 2;
            todo.push_back({n->right, 0});
        } else {
            out += ')';
            appendWeights(n);
            appendLabel(n);
            todo.pop_back();
        }
    }
    return out;
}

Node::Node(Data* d, std::string* text, Node* fatherin, std::vector<Node*>* nodelist) {
    if (!d) refuseText("no data to look the leaf names up in");
    if (!text) refuseText("no text given");
    if (!nodelist) refuseText("no node list to store the nodes in");
    const std::string& s = *text;
    if (s.empty()) refuseText("the text is empty");

    const std::vector<Bracket> brackets = scanBrackets(s);
    size_t nextBracket = 0;
    const std::unordered_map<std::string, int> rows = rowsByName(*d);
    std::vector<char> seen(static_cast<size_t>(d->getDim()), 0);

    // Everything is built aside and handed to the list only once the whole text has been read.
    std::vector<std::unique_ptr<Node>> built;
    std::vector<std::pair<int, Node*>> leaves;
    std::vector<Node*> internals;

    auto markParsed = [](Node* n, Node* f) {
        n->father = f;
        n->intree = true;
        n->numchildren = -1;
    };
    auto newChild = [&](Node* f) {
        built.push_back(std::make_unique<Node>());
        markParsed(built.back().get(), f);
        return built.back().get();
    };
    auto readLeaf = [&](Node* n, size_t a, size_t e) {
        const size_t colon = lastColon(s, a, e);
        const std::string name = s.substr(a, (colon == std::string::npos ? e : colon) - a);
        auto found = rows.find(name);
        if (found == rows.end())
            refuseText("leaf name " + quoteToken(name) + " matches no data row");
        const int row = found->second;
        if (seen[static_cast<size_t>(row)])
            refuseText("leaf " + quoteToken(name) + " appears more than once");
        if (static_cast<size_t>(row) >= nodelist->size())
            refuseText("leaf " + quoteToken(name) + " is data row " + std::to_string(row) +
                       " but the node list has only " + std::to_string(nodelist->size()) +
                       " slots");
        seen[static_cast<size_t>(row)] = 1;
        n->id = row;
        n->age = 0;
        if (colon != std::string::npos)
            readWrittenNumber(s, colon + 1, e, 0, kLongest,
                              "the branch length of leaf " + quoteToken(name), kNegative,
                              n->tempdist);
        leaves.emplace_back(row, n);
    };
    // The text between an internal node's ")" and the end of its subtree: an optional
    // certainty, written as its complement, then ":" and the branch length.
    auto readInternalLabels = [&](Node* n, size_t close, size_t e) {
        const std::string where = "after the bracket at position " + std::to_string(close);
        const std::string length = "the branch length " + where;
        const size_t colon = lastColon(s, close + 1, e);
        if (colon == std::string::npos) {
            readWrittenNumber(s, close + 1, e, 0, kLongest, length, kNegative, n->tempdist);
            return;
        }
        double written = 0;
        if (readWrittenNumber(s, close + 1, colon, 0, 1, "the support label " + where,
                              "lies outside 0 to 1", written))
            n->weight = 1 - written;
        readWrittenNumber(s, colon + 1, e, 0, kLongest, length, kNegative, n->tempdist);
    };

    struct Pending {
        Node* node;
        size_t begin, end;
        int stage;
        Bracket bracket;
    };
    markParsed(this, fatherin);
    std::vector<Pending> todo{{this, 0, s.size(), 0, {}}};
    while (!todo.empty()) {
        const size_t top = todo.size() - 1;
        Pending job = todo[top];
        Node* n = job.node;
        const bool internal = job.begin < job.end && s[job.begin] == '(';
        if (!internal) {
            readLeaf(n, job.begin, job.end);
            todo.pop_back();
            continue;
        }
        if (job.stage == 0) {
            if (nextBracket >= brackets.size() || brackets[nextBracket].open != job.begin)
                throw std::string("Newick reader error: lost its place in the brackets");
            const Bracket b = brackets[nextBracket++];
            n->id = -1;
            readInternalLabels(n, b.close, job.end);
            n->left = newChild(n);
            todo[top].stage = 1;
            todo[top].bracket = b;
            todo.push_back({n->left, job.begin + 1, b.comma, 0, {}});
        } else if (job.stage == 1) {
            n->right = newChild(n);
            todo[top].stage = 2;
            todo.push_back({n->right, job.bracket.comma + 1, job.bracket.close, 0, {}});
        } else {
            n->age = n->left->age + n->left->tempdist;
            if (!std::isfinite(n->age))
                refuseText("the branch lengths below the bracket at position " +
                           std::to_string(job.begin) + " add up to more than the largest number");
            internals.push_back(n);
            todo.pop_back();
        }
    }

    nodelist->reserve(nodelist->size() + internals.size());
    for (const auto& [row, leaf] : leaves) (*nodelist)[static_cast<size_t>(row)] = leaf;
    nodelist->insert(nodelist->end(), internals.begin(), internals.end());
    for (auto& owned : built) owned.release();
}

}  // namespace kiv
