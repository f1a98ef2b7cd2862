// Drawing layout of a tree and the matrix operations on a node's leaves.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "kiv/node.h"

namespace kiv {

namespace {

// A zero width would otherwise give infinities or NaN as drawing positions.
double fractionOf(double position, double width) {
    return width == 0 ? 0.0 : position / width;
}

// The nodes of a subtree in pre-order, each with the positions of its children in the list.
struct Walk {
    Node* node;
    long left = -1;
    long right = -1;
};

// Lists each father before its descendants and the left subtree before the right. Going through
// the list backwards therefore meets both children before their father, which gives bottom-up sums
// without recursion.
std::vector<Walk> preOrder(Node* root) {
    std::vector<Walk> walk;
    std::vector<std::pair<Node*, long>> todo{{root, -1}};  // node and its father's entry
    while (!todo.empty()) {
        auto [n, fatherEntry] = todo.back();
        todo.pop_back();
        const long entry = static_cast<long>(walk.size());
        walk.push_back({n});
        if (fatherEntry >= 0) {
            // The reference is taken after push_back, which may move the entries. The f.left < 0
            // test sends a second visit to the right slot if both links point to the same node.
            Walk& f = walk[static_cast<size_t>(fatherEntry)];
            (f.node->left == n && f.left < 0 ? f.left : f.right) = entry;
        }
        if (n->right) todo.push_back({n->right, entry});
        if (n->left) todo.push_back({n->left, entry});
    }
    return walk;
}

}  // namespace

// Sums use the plain leaf counts and only the stored width is raised to popscale, so scaling does
// not compound from level to level. Four leaves with popscale 0.5 store a width of 2 but return 4.
double Node::calcChildrenBelow(double popscale) {
    const std::vector<Walk> walk = preOrder(this);
    std::vector<double> leaves(walk.size(), 0.0);
    for (size_t i = walk.size(); i-- > 0;) {
        const Walk& w = walk[i];
        double k = 0;
        if (w.left >= 0) k += leaves[static_cast<size_t>(w.left)];
        if (w.right >= 0) k += leaves[static_cast<size_t>(w.right)];
        if (w.left < 0 && w.right < 0) k = 1;
        leaves[i] = k;
        w.node->numchildren = popscale == 1.0 ? k : std::pow(k, popscale);
    }
    return leaves[0];
}

// Needs the widths from calcChildrenBelow and the marks from tellPopNodes. Two plain leaves from x
// = 0 get positions 1 and 2, their father gets 1, the end of its left subtree, and the call
// returns 2.
double Node::calcToTheLeft(double parenttotheleft, double popscale) {
    (void)popscale;  // the drawing widths were set by calcChildrenBelow
    struct Frame {
        Node* node;
        double x;
        double afterLeft;
        // 0 is not yet entered, 1 is waiting for the left subtree, 2 is waiting for the right one.
        int stage;
    };
    std::vector<Frame> todo{{this, parenttotheleft, 0, 0}};
    double result = 0;  // what the last finished subtree returned
    auto finish = [&](Node* n, double x, double t, double end) {
        // A population node is centred in its drawing width, whatever its leaves took up: width 2
        // at x = 3 gives position 4 and end 5.
        if (n->isPopNode()) {
            n->totheleft = x + 0.5 * n->numchildren;
            result = x + n->numchildren;
        } else {
            n->totheleft = t;
            result = end;
        }
        todo.pop_back();
    };
    while (!todo.empty()) {
        const size_t top = todo.size() - 1;
        Frame f = todo[top];
        Node* n = f.node;
        if (f.stage == 0) {
            if (!n->left && !n->right) {
                finish(n, f.x, f.x + 1, f.x + 1);
                continue;
            }
            todo[top].stage = 1;
            if (n->left) {
                todo.push_back({n->left, f.x, 0, 0});
                continue;
            }
            // Without a left child the right subtree starts at x itself.
            result = f.x;
        }
        if (todo[top].stage == 1) {
            todo[top].afterLeft = result;
            todo[top].stage = 2;
            if (n->right) {
                todo.push_back({n->right, result, 0, 0});
                continue;
            }
        }
        finish(n, f.x, todo[top].afterLeft, result);
    }
    return result;
}

// Fathers are handled before children, so a population node's own fraction is ready when the nodes
// below it copy it. Otherwise the half unit taken off puts a leaf in the middle of its slot:
// position 3 of width 10 gives 0.25.
void Node::calcLefting(double N, bool popnodesonly) {
    std::vector<Node*> todo{this};
    while (!todo.empty()) {
        Node* n = todo.back();
        todo.pop_back();
        n->lefting = fractionOf(n->totheleft, N);
        if (!n->isPopNode() && n->isUnderPopNode()) {
            if (!n->popnode) throw std::string("Node error: inconsistency with the popnodes?");
            n->lefting = popnodesonly ? n->popnode->lefting : fractionOf(n->totheleft - 0.5, N);
        }
        if (n->right) todo.push_back(n->right);
        if (n->left) todo.push_back(n->left);
    }
}

// The id is stored as it is now, so renumbering nodes afterwards breaks the isPopNode test. Marks
// already set below are overwritten, and a null argument removes them.
void Node::tellPopNodes(Node* newpopnode) {
    const int popid = newpopnode ? newpopnode->id : -1;
    std::vector<Node*> todo{this};
    while (!todo.empty()) {
        Node* n = todo.back();
        todo.pop_back();
        n->popnode = newpopnode;
        n->popnodeid = popid;
        if (n->right) todo.push_back(n->right);
        if (n->left) todo.push_back(n->left);
    }
}

// Each pair is taken once, reading the row of whichever leaf comes first in tips. For tips 0 and 2
// with entry 0.5 the sum is 4 * 4 * 0.5 = 8.
double Node::getDist(const std::vector<std::vector<double>*>& m,
                     const std::vector<int>& tips) const {
    double sum = 0;
    for (size_t i = 0; i + 1 < tips.size(); ++i) {
        const int a = tips[i];
        if (a < 0 || static_cast<size_t>(a) >= m.size() || !m[static_cast<size_t>(a)])
            throw std::string("Node::getDist: row " + std::to_string(a) + " is outside the matrix");
        const std::vector<double>& row = *m[static_cast<size_t>(a)];
        for (size_t j = i + 1; j < tips.size(); ++j) {
            const int b = tips[j];
            if (b < 0 || static_cast<size_t>(b) >= row.size())
                throw std::string("Node::getDist: entry " + std::to_string(b) + " of row " +
                                  std::to_string(a) + " is outside the matrix");
            const double diff = static_cast<double>(a) - static_cast<double>(b);
            sum += 4 * diff * diff * row[static_cast<size_t>(b)];
        }
    }
    return sum;
}

std::vector<std::vector<double>*> Node::swapOrder(std::vector<std::vector<double>*> m,
                                                  const std::vector<int>& lu,
                                                  const std::vector<int>& ru) {
    (void)lu;  // every row keeps its own index, so the row list comes back as it was
    (void)ru;
    std::swap(left, right);
    return m;
}

// The weight of an internal node is the share of its leaves' off-diagonal row sums that falls
// among those leaves. Rows {1, 0.8, 0.1} and {0.8, 1, 0.3} for leaves 0 and 1 give 1.6 / 2.0 =
// 0.8. Leaves keep their weight.
void Node::setcertainty(const std::vector<std::vector<double>>* mat) {
    if (!mat) throw std::string("Node::setcertainty: no matrix given");
    const std::vector<int> tips = tipsUnder();

    // Every leaf's row must hold an entry for every other leaf: the root pairs them all.
    int highest = -1;
    int second = -1;
    for (int t : tips) {
        if (t < 0 || static_cast<size_t>(t) >= mat->size())
            throw std::string("Node::setcertainty: row " + std::to_string(t) +
                              " is outside the matrix");
        if (t >= highest) {
            second = highest;
            highest = t;
        } else if (t > second) {
            second = t;
        }
    }
    if (tips.size() > 1) {
        for (int t : tips) {
            // A row needs no entry for its own leaf, so the highest leaf only has to reach the
            // second highest. For tips 2, 5, 3 rows 2 and 3 need six entries, row 5 four.
            const int needed = t == highest ? second : highest;
            if ((*mat)[static_cast<size_t>(t)].size() <= static_cast<size_t>(needed))
                throw std::string("Node::setcertainty: entry " + std::to_string(needed) +
                                  " of row " + std::to_string(t) + " is outside the matrix");
        }
    }

    // The leaves of every subtree are one run of `tips`, so a node's sums are its children's
    // plus the entries between the two runs.
    const std::vector<Walk> walk = preOrder(this);
    std::vector<size_t> first(walk.size()), last(walk.size());
    std::vector<double> among(walk.size(), 0.0), offDiagonal(walk.size(), 0.0);
    size_t leafOn = 0;
    for (size_t i = 0; i < walk.size(); ++i) {
        // Since tipsUnder refused single children, no left child means a leaf. Both walks go left
        // first, so the leaves met here come in the order of tips.
        if (walk[i].left >= 0) continue;
        first[i] = leafOn;
        last[i] = ++leafOn;
        const int t = tips[first[i]];
        const std::vector<double>& row = (*mat)[static_cast<size_t>(t)];
        for (size_t j = 0; j < row.size(); ++j)
            if (j != static_cast<size_t>(t)) offDiagonal[i] += row[j];
    }
    for (size_t i = walk.size(); i-- > 0;) {
        const Walk& w = walk[i];
        if (w.left < 0) continue;
        const size_t l = static_cast<size_t>(w.left), r = static_cast<size_t>(w.right);
        first[i] = first[l];
        last[i] = last[r];
        // Two leaves are paired only at the node where their branches join. Both directions are
        // added, so the matrix need not be symmetric.
        double cross = 0;
        for (size_t a = first[l]; a < last[l]; ++a)
            for (size_t b = first[r]; b < last[r]; ++b) {
                const size_t ta = static_cast<size_t>(tips[a]), tb = static_cast<size_t>(tips[b]);
                cross += (*mat)[ta][tb] + (*mat)[tb][ta];
            }
        among[i] = among[l] + among[r] + cross;
        offDiagonal[i] = offDiagonal[l] + offDiagonal[r];
        // With a sum of 0 the weight stays as it was, which avoids dividing by zero.
        if (offDiagonal[i] > 0) w.node->weight = among[i] / offDiagonal[i];
    }
}

// Works on this node's two children only and does not descend. The distance is taken in the order
// before the exchange, and a leaf gives 0.
double Node::diagonalise(const std::vector<std::vector<double>*>& m) {
    if (!left && !right) return 0;
    if (hasOneChild()) refuseUnmatched('D');
    const std::vector<int> lu = left->tipsUnder();
    const std::vector<int> ru = right->tipsUnder();
    std::vector<int> tips = lu;
    tips.insert(tips.end(), ru.begin(), ru.end());
    const double d = getDist(m, tips);
    // Exchanging the children leaves the weighted distance as it was, so the exchange
    // always stands.
    swapOrder(m, lu, ru);
    return d;
}

}  // namespace kiv
