#include "kiv/pcasolver.h"

#include <Spectra/SymEigsSolver.h>

#include <Eigen/Dense>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>

namespace kiv {

namespace {

using RowMatrix = PcaSolver::RowMatrix;

const char* const kNotFinite = "Error creating SVD: Data holds values that are not finite numbers";
const char* const kNoConvergence =
    "Error creating SVD: the eigenvalue computation did not converge";

// Below this size, or when a third of the components or more are wanted, the full
// decomposition is cheaper than the Krylov iteration and its restarts.
constexpr Eigen::Index kSmallMatrix = 64;

bool goOn(const PcaProgress& progress, int percent) {
    return !progress || progress(std::clamp(percent, 0, 100));
}

void stopUnless(bool go) {
    if (!go) throw PcaStopped{};
}

// Row i: its diagonal becomes the sum of the row (its old diagonal included) over N - 1;
// the row's mean divides the imputed row's sum by N when that diagonal is positive and by
// N - 1 otherwise; positive entries move by the mean, the others stay.
void prepareRow(const std::vector<double>& row, Eigen::Index i, RowMatrix* a) {
    const Eigen::Index n = a->cols();
    double s = 0;
    for (double v : row) {
        if (!std::isfinite(v)) throw std::string(kNotFinite);
        s += v;
    }
    const double diagonal = s * (1.0 / static_cast<double>(n - 1));
    const double sum = s - row[static_cast<std::size_t>(i)] + diagonal;
    const double mean =
        sum * (diagonal > 0 ? 1.0 / static_cast<double>(n) : 1.0 / static_cast<double>(n - 1));
    for (Eigen::Index j = 0; j < n; ++j) {
        const double v = j == i ? diagonal : row[static_cast<std::size_t>(j)];
        (*a)(i, j) = v > 0 ? v - mean : v;
    }
}

std::vector<double> componentOf(const Eigen::MatrixXd& vectors, Eigen::Index column) {
    std::vector<double> v(vectors.col(column).data(), vectors.col(column).data() + vectors.rows());
    fixComponentSign(&v);
    return v;
}

// G x = A (A^T x), two passes over A instead of the N^3 work of forming G. Every product
// asks the progress whether to go on.
class GramProduct {
  public:
    using Scalar = double;
    GramProduct(const RowMatrix& a, const PcaProgress& progress, int expected)
        : a(a), progress(progress), expected(expected), y(a.cols()) {}
    Eigen::Index rows() const { return a.rows(); }
    Eigen::Index cols() const { return a.rows(); }
    void perform_op(const double* x, double* out) const {
        stopUnless(goOn(progress, static_cast<int>(99 * products / (products + expected))));
        ++products;
        y.noalias() = a.transpose() * Eigen::Map<const Eigen::VectorXd>(x, a.rows());
        Eigen::Map<Eigen::VectorXd>(out, a.rows()).noalias() = a * y;
    }

  private:
    const RowMatrix& a;
    const PcaProgress& progress;
    long expected;
    mutable long products = 0;
    mutable Eigen::VectorXd y;
};

// Eigen's symmetric solver on a worker thread, so that the progress can be answered while
// it runs. When the progress asks to stop, the worker is left to finish on its own data,
// which it then frees; nothing of it reaches the caller.
struct SolverJob {
    Eigen::MatrixXd g;
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver;
    std::exception_ptr error;
    std::mutex m;
    std::condition_variable finished;
    bool done = false;

    void run() {
        try {
            solver.compute(g, Eigen::ComputeEigenvectors);
        } catch (...) {
            error = std::current_exception();
        }
        g.resize(0, 0);
        std::lock_guard<std::mutex> lock(m);
        done = true;
        finished.notify_all();
    }
};

// Waits for the job, moving the progress from `from` towards 99 over the time the solver
// is expected to take.
void waitFor(const std::shared_ptr<SolverJob>& job, std::thread* worker,
             const PcaProgress& progress, int from, double expectedSeconds) {
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(job->m);
    while (!job->done) {
        job->finished.wait_for(lock, std::chrono::milliseconds(100));
        if (job->done) break;
        lock.unlock();
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double part = std::min(1.0, elapsed / expectedSeconds);
        bool go = false;
        try {
            go = goOn(progress, from + static_cast<int>((99 - from) * part));
        } catch (...) {
            worker->detach();
            throw;
        }
        if (!go) {
            worker->detach();
            throw PcaStopped{};
        }
        lock.lock();
    }
    lock.unlock();
    worker->join();
}

}  // namespace

void fixComponentSign(std::vector<double>* v) {
    std::size_t largest = 0;
    for (std::size_t j = 1; j < v->size(); ++j)
        if (std::fabs((*v)[j]) > std::fabs((*v)[largest])) largest = j;
    if (!v->empty() && (*v)[largest] < 0)
        for (double& x : *v) x = -x;
}

PcaSolver::PcaSolver(const std::vector<const std::vector<double>*>& rows) {
    const Eigen::Index n = static_cast<Eigen::Index>(rows.size());
    for (const std::vector<double>* row : rows)
        if (static_cast<Eigen::Index>(row->size()) != n)
            throw std::string("Error creating SVD: Data is not square");
    a.resize(n, n);
    if (n < 2) {
        for (Eigen::Index i = 0; i < n; ++i) a(i, i) = 0;
        return;
    }
    for (Eigen::Index i = 0; i < n; ++i) prepareRow(*rows[static_cast<std::size_t>(i)], i, &a);
}

PcaComponents PcaSolver::top(int count, const PcaProgress& progress) const {
    count = std::clamp(count, 0, size());
    if (count == 0) return PcaComponents();
    if (a.rows() <= kSmallMatrix || 3 * count >= size()) {
        PcaComponents whole = all(progress);
        whole.vectors.resize(static_cast<std::size_t>(count));
        whole.values.resize(static_cast<std::size_t>(count));
        return whole;
    }
    return topByLanczos(count, progress);
}

PcaComponents PcaSolver::topByLanczos(int count, const PcaProgress& progress) const {
    const int ncv = std::min(size(), std::max(2 * count + 1, count + 20));
    GramProduct op(a, progress, 2 * ncv);
    Spectra::SymEigsSolver<GramProduct> solver(op, count, ncv);
    solver.init();
    solver.compute(Spectra::SortRule::LargestAlge, 1000, 1e-12);
    if (solver.info() != Spectra::CompInfo::Successful) throw std::string(kNoConvergence);
    const Eigen::VectorXd values = solver.eigenvalues();
    const Eigen::MatrixXd vectors = solver.eigenvectors();
    PcaComponents out;
    for (Eigen::Index k = 0; k < values.size(); ++k) {
        out.values.push_back(values(k));
        out.vectors.push_back(componentOf(vectors, k));
    }
    stopUnless(goOn(progress, 100));
    return out;
}

Eigen::MatrixXd PcaSolver::innerProducts(const PcaProgress& progress, int upto) const {
    const Eigen::Index n = a.rows();
    Eigen::MatrixXd g = Eigen::MatrixXd::Zero(n, n);
    // Only the lower triangle, in column blocks: the symmetric solver reads nothing else.
    const Eigen::Index block = 256;
    const double total = 0.5 * static_cast<double>(n) * static_cast<double>(n + block);
    double done = 0;
    for (Eigen::Index c = 0; c < n; c += block) {
        const Eigen::Index b = std::min(block, n - c);
        g.block(c, c, n - c, b).noalias() = a.middleRows(c, n - c) * a.middleRows(c, b).transpose();
        done += static_cast<double>(n - c) * static_cast<double>(b);
        stopUnless(goOn(progress, static_cast<int>(upto * std::min(1.0, done / total))));
    }
    if (!g.allFinite()) throw std::string(kNotFinite);
    return g;
}

PcaComponents PcaSolver::all(const PcaProgress& progress) const {
    const Eigen::Index n = a.rows();
    if (n == 0) return PcaComponents();
    // Forming G takes about a twentieth of the time of the solver that follows.
    const int productsShare = 5;
    const auto start = std::chrono::steady_clock::now();
    auto job = std::make_shared<SolverJob>();
    job->g = innerProducts(progress, productsShare);
    const double productSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (progress) {
        std::thread worker([job] { job->run(); });
        waitFor(job, &worker, progress, productsShare, std::max(0.5, 20 * productSeconds));
    } else {
        job->run();
    }
    if (job->error) std::rethrow_exception(job->error);
    if (job->solver.info() != Eigen::Success) throw std::string(kNoConvergence);
    const Eigen::VectorXd& values = job->solver.eigenvalues();
    const Eigen::MatrixXd& vectors = job->solver.eigenvectors();

    // Ascending by eigenvalue, equal values keeping the solver's order; read from the end.
    std::vector<Eigen::Index> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), Eigen::Index(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](Eigen::Index x, Eigen::Index y) { return values(x) < values(y); });
    PcaComponents out;
    out.values.reserve(static_cast<std::size_t>(n));
    out.vectors.reserve(static_cast<std::size_t>(n));
    for (Eigen::Index k = n - 1; k >= 0; --k) {
        const Eigen::Index col = order[static_cast<std::size_t>(k)];
        out.values.push_back(values(col));
        out.vectors.push_back(componentOf(vectors, col));
    }
    stopUnless(goOn(progress, 100));
    return out;
}

}  // namespace kiv
