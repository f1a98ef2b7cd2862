#ifndef KIV_NODE_H
#define KIV_NODE_H

#include <string>
#include <vector>

namespace kiv {

class Data;

// One node of the binary population tree. Leaves stand for data rows, internal nodes for
// the joining of two subtrees. Nodes are linked by raw pointers and owned by whoever built
// them (the tree builder keeps them all in its node list); a node never frees its children.
//
// Every walk over a subtree uses an explicit stack, so a ladder-shaped tree of many
// thousands of leaves cannot overflow the call stack.
class Node {
  public:
    // A lone node: no links, no certainty, not in the tree.
    Node() = default;
    // Builds this node and its whole subtree from newick text. Each leaf is stored in
    // `nodelist` at its data row (the list must already hold a slot for every row) and each
    // internal node is appended in post-order, this node last. Internal nodes get id -1
    // until their owner renumbers them. Text whose brackets, names or leaves do not fit
    // `d` is refused with a std::string; the list is then left as it was and nothing built
    // for the text survives.
    Node(Data* d, std::string* text, Node* father, std::vector<Node*>* nodelist);
    ~Node() {}

    Node* getLeft() const { return left; }
    Node* getRight() const { return right; }
    Node* getFather() const { return father; }
    void setLeft(Node* n) { left = n; }
    void setRight(Node* n) { right = n; }
    void setFather(Node* n) { father = n; }
    double getAge() const { return age; }
    void setAge(double a) { age = a; }
    int getId() const { return id; }
    void setId(int i) { id = i; }
    double getLefting() const { return lefting; }
    void setLefting(double l) { lefting = l; }
    double getChildrenBelow() const { return numchildren; }
    void setInTree(bool b = true) { intree = b; }
    // Branch length: the father's height minus this node's, 0 without a father.
    double getDist() const { return father ? father->age - age : 0.0; }
    // A population node carries its own id as population node id. Nodes that have no id
    // yet (-1, fresh from newick text) are never population nodes.
    bool isPopNode() const { return popnodeid >= 0 && popnodeid == id; }
    bool isUnderPopNode() const { return popnodeid > 0; }
    // isfirst sets the node's certainty `weight`, otherwise the second one `weight2`.
    void assignCertainty(double value, bool isfirst);

    // Newick text of the subtree with branch lengths written with p digits after the point.
    std::string newick(Data* d, int p) const;
    // Data rows of the leaves under the node, left subtree first.
    std::vector<int> tipsUnder() const;
    // Ids of the internal nodes under the node, in pre-order (the node itself first).
    std::vector<int> internalsUnder() const;
    // True when the leaves under the node are exactly the rows of `list`.
    bool isPopNode(std::vector<int> list) const;
    static bool isinlist(int i, const std::vector<int>* list);

    // Bracket scans over one subtree's text. getStartPt: the first "," at bracket depth 1
    // (0 for a leaf). getEndPt: the last position holding `value`, or a ")" that closes the
    // outermost bracket, scanning from i0. getAge: the number written from a+1 to b-1, read
    // as a stream reads a double (leading blanks skipped, the longest valid prefix), 0 when
    // none is there.
    static int getStartPt(const std::string& s);
    static int getEndPt(const std::string& s, char value, int i0);
    static double getAge(const std::string& s, int a, int b);

    // Layout for drawing; run on the root in this order.
    // Sets every drawing width and returns the plain number of leaves under the node.
    double calcChildrenBelow(double popscale);
    // Lays the subtree out from position x, one unit per leaf (a population node takes its
    // drawing width), and returns the position just after it.
    double calcToTheLeft(double parenttotheleft, double popscale);
    // Turns positions into fractions of the total width N (0 everywhere when N is 0).
    void calcLefting(double N, bool popnodesonly);
    // Marks the node and everything under it as lying under population node `newpopnode`.
    void tellPopNodes(Node* newpopnode);

    // Matrix operations on a list of rows; the application's own flows never call them.
    double getDist(const std::vector<std::vector<double>*>& m, const std::vector<int>& tips) const;
    std::vector<std::vector<double>*> swapOrder(std::vector<std::vector<double>*> m,
                                                const std::vector<int>& lu,
                                                const std::vector<int>& ru);
    void setcertainty(const std::vector<std::vector<double>>* mat);
    double diagonalise(const std::vector<std::vector<double>*>& m);

    Node* left = nullptr;
    Node* right = nullptr;
    Node* father = nullptr;
    double age = 0;
    double tempdist = 0;
    double weight = -1;
    double weight2 = -1;
    bool intree = false;
    int id = 0;
    double lefting = -1;
    double totheleft = 0;
    double numchildren = 1;
    int popnodeid = -1;
    Node* popnode = nullptr;

  private:
    bool hasOneChild() const { return (left == nullptr) != (right == nullptr); }
    // Reports a node with a single child: `which` names the operation on the error line.
    [[noreturn]] static void refuseUnmatched(char which);
};

}  // namespace kiv

#endif
