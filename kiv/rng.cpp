/*
 * Draws random numbers of many distributions from one global GSL generator. makerng() or loadrng()
 * must install it first; the samplers then take their uniforms from rnd(), which leaves out 0 and
 * 1 so that logarithms of a draw stay finite, while RandomInteger and RandomReal ask the library
 * directly. Several samplers reject candidates until one passes, so the number of uniforms per
 * result varies. Set-up values kept between calls depend on the parameters alone, so a result
 * follows from the generator's state and the arguments.
 */
#include "kiv/rng.h"

#include <gsl/gsl_errno.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

#include "kiv/rng_tables.h"

namespace kiv {

gsl_rng* rng = nullptr;

namespace {

constexpr double kE = 2.71828182;

void requireGenerator(const char* caller) {
    if (rng == nullptr)
        throw std::string(caller) + ": no random number generator; makerng must run first";
}

// The library must never end the process: its error handler is switched off and every
// call whose failure matters is checked here instead.
void prepareLibrary() {
    gsl_set_error_handler_off();
    gsl_rng_env_setup();
    // An unknown GSL_RNG_TYPE leaves no default type (the library has listed the valid
    // ones on the standard error stream); the program goes on with the usual one.
    if (gsl_rng_default == nullptr) {
        std::fprintf(stderr, "Using the mt19937 random number generator instead\n");
        gsl_rng_default = gsl_rng_mt19937;
    }
}

void installNewGenerator() {
    prepareLibrary();
    gsl_rng* fresh = gsl_rng_alloc(gsl_rng_default);
    if (fresh == nullptr) throw std::string("Unable to allocate the random number generator");
    // The old generator is freed only once the new one exists, so a failed allocation leaves rng
    // usable.
    if (rng != nullptr) gsl_rng_free(rng);
    rng = fresh;
}

// Packs four bytes into a seed, the first byte highest: 1, 2, 3, 4 give 16909060. Success is
// reported through ok because 0 is also a value the bytes can form.
unsigned long seedFromDevRandom(bool verbose, bool* ok) {
    *ok = false;
    std::FILE* dev = std::fopen("/dev/random", "r");
    if (dev == nullptr) return 0;
    unsigned char bytes[4];
    std::size_t got = std::fread(bytes, 1, sizeof bytes, dev);
    std::fclose(dev);
    if (got != sizeof bytes) return 0;
    unsigned long seed = 0;
    for (unsigned char b : bytes) seed = (seed << 8) | b;
    if (verbose) std::printf("Got seed %lu from /dev/random\n", seed);
    *ok = true;
    return seed;
}

void requireValidShape(double n, const char* caller) {
    // The negated comparison also catches NaN, for which n >= 0 is false.
    if (!(n >= 0) || !std::isfinite(n))
        throw std::string(caller) + ": the shape must be a finite number >= 0";
}

// Ahrens and Dieter's GS, for shapes below 1.
double gammaBelowOne(double n) {
    // b is 1 + n/e. A point p uniform below b falls under 1 for candidates x up to 1, and above 1
    // for the exponential tail.
    const double b = (kE + n) * (1.0 / kE);
    for (;;) {
        double p = rnd() * b;
        if (p > 1.0) {
            // Since (b - p) / n is below 1/e here, x exceeds 1; it is kept with probability
            // x^(n-1).
            double x = -std::log((b - p) / n);
            if (std::log(rnd()) <= (n - 1.0) * std::log(x)) return x;
        } else {
            // x is p^(1/n), kept with probability exp(-x): n = 0.5 and p = 0.25 give 0.0625,
            // accepted when the next draw is at most about 0.939. For n = 0 the exponent is minus
            // infinity and the result 0.
            double x = std::exp(std::log(p) / n);
            if (x <= -std::log(rnd())) return x;
        }
    }
}

// Von Neumann's comparison method for the standard exponential.
double exponentialByComparison() {
    // u0 is the fraction and k the whole part, which grows by one for each failed run of
    // comparisons. Draws 0.7, 0.2, 0.4 end the first run at the break; 0.3, 0.5 then return 1.3.
    for (double k = 0;; k += 1.0) {
        double u0 = rnd();
        double u = u0;
        for (;;) {
            double d = rnd();
            if (u < d) return u0 + k;
            u = rnd();
            if (!(d > u)) break;
        }
    }
}

// Cheng and Feast's GKM1 (shape <= 2.5) and GKM2 (shape > 2.5). The set-up is kept for
// as long as the shape repeats.
double gammaAboveOne(double n) {
    static double lastShape = std::numeric_limits<double>::quiet_NaN();
    static double a = 0, b = 0, m = 0, d = 0, f = 0;
    // NaN equals nothing, so the first call always does this set-up. The shape must be above 1,
    // because a is a divisor; f is read only for shapes above 2.5, so it is set only there.
    if (n != lastShape) {
        lastShape = n;
        a = n - 1.0;
        b = (n - 1.0 / (6.0 * n)) / a;
        m = 2.0 / a;
        d = m + 2.0;
        if (n > 2.5) f = 1.0 / std::sqrt(n);
    }
    for (;;) {
        double u1 = rnd();
        double u2 = rnd();
        if (n > 2.5) {
            u1 = u2 + f * (1.0 - 1.86 * u1);
            // u1 is about to be a divisor and the argument of a logarithm, so values outside (0,
            // 1) are drawn again.
            if (!(u1 > 0.0 && u1 < 1.0)) continue;
        }
        double w = b * u2 / u1;
        // A quick test without logarithms. As log(x) <= x - 1, whatever passes here would pass the
        // exact test below too; that is why d is m + 2.
        if (m * u1 + w + 1.0 / w < d) return a * w;
        if (m * std::log(u1) - std::log(w) + w < 1.0) return a * w;
    }
}

// GS carried out in logarithms, so that tiny shapes do not underflow.
double logGammaBelowOne(double n) {
    for (;;) {
        double u0 = rnd();
        double u1 = rnd();
        double u2 = rnd();
        // The same choice of branch as p <= 1 in gammaBelowOne, with both sides divided by b.
        if (u0 <= kE / (n + kE)) {
            // With n = 0.0001 and u1 = 0.5 this is about -6931: exp of it is 0 in a double, yet
            // the returned logarithm stays finite.
            double lx = std::log(u1) / n;
            if (-std::exp(lx) >= std::log(u2)) return lx;
        } else {
            double x = 1.0 - std::log(u1);
            double lx = std::log(x);
            if ((n - 1.0) * lx >= std::log(u2)) return lx;
        }
    }
}

}  // namespace

// Both ways start from a fixed seed, so runs repeat until seedrng() is called with another one;
// fast uses the library's default seed and prints nothing. The seed set here overrides one taken
// from the environment.
unsigned long makerng(bool fast) {
    installNewGenerator();
    if (fast) {
        gsl_rng_set(rng, 0);
        return 0;
    }
    return seedrng(4294967295UL, true);
}

// A seed of 0 asks for one from /dev/random, or from the clock when that cannot be read. The
// return value is the seed put in force.
unsigned long seedrng(unsigned long seed, bool verbose) {
    requireGenerator("seedrng");
    if (seed != 0) {
        if (verbose) std::printf("Using specified seed %lu\n", seed);
    } else {
        bool ok = false;
        seed = seedFromDevRandom(verbose, &ok);
        if (!ok) {
            seed = static_cast<unsigned long>(std::time(nullptr));
            if (verbose) std::printf("Got seed %lu from time()\n", seed);
        }
    }
    gsl_rng_set(rng, seed);
    return seed;
}

void freerng() {
    if (rng != nullptr) gsl_rng_free(rng);
    // Back to null, so that a later draw throws instead of using freed memory and a second
    // freerng() does nothing.
    rng = nullptr;
}

int saverng(const std::string& fname) {
    if (rng == nullptr) return 1;
    std::FILE* out = std::fopen(fname.c_str(), "w");
    if (out == nullptr) return 1;
    int status = gsl_rng_fwrite(out, rng);
    // Buffered bytes may reach the disk only at fclose, so its failure counts as a failed save.
    // The result is 0 only when both steps worked.
    if (std::fclose(out) != 0 && status == 0) status = 1;
    return status;
}

int loadrng(const std::string& fname) {
    // The state is read into a generator of the default type, which must therefore be the type
    // that was saved. The previous generator is gone even when the load fails.
    installNewGenerator();
    std::FILE* in = std::fopen(fname.c_str(), "r");
    if (in == nullptr) {
        makerng(false);
        return 1;
    }
    int status = gsl_rng_fread(in, rng);
    // A short read may have overwritten part of the state, so the generator is started afresh from
    // the fixed seed.
    if (status != 0) makerng(false);
    std::fclose(in);
    return status;
}

double rnd() {
    requireGenerator("rnd");
    double u;
    do {
        u = gsl_rng_uniform(rng);
    } while (u == 0.0 || u == 1.0);
    return u;
}

int RandomInteger(int low, int high) {
    requireGenerator("RandomInteger");
    if (high < low)
        throw std::string("RandomInteger: empty range, high ") + std::to_string(high) +
            " is below low " + std::to_string(low);
    // Widened before subtracting, because high - low can overflow an int. The range -2 to 3 gives
    // 6 values.
    unsigned long count = static_cast<unsigned long>(static_cast<long long>(high) - low) + 1UL;
    // With its error handler off, the library would answer 0 for too wide a range instead of
    // stopping, so the range is checked first.
    if (count > gsl_rng_max(rng) - gsl_rng_min(rng))
        throw std::string("RandomInteger: range [") + std::to_string(low) + ", " +
            std::to_string(high) + "] is wider than the generator's output";
    return static_cast<int>(low + static_cast<long long>(gsl_rng_uniform_int(rng, count)));
}

double RandomReal(double low, double high) {
    requireGenerator("RandomReal");
    // Taken straight from the library, whose uniform can be 0, so low itself can come out.
    return gsl_rng_uniform(rng) * (high - low) + low;
}

double RGamma(double n, double lambda) {
    requireValidShape(n, "RGamma");
    if (n < 1.0) return gammaBelowOne(n) / lambda;
    // Shape 1 needs its own branch: gammaAboveOne would divide by n - 1 = 0. lambda is a rate,
    // hence the divisions.
    if (n == 1.0) return exponentialByComparison() / lambda;
    return gammaAboveOne(n) / lambda;
}

double LogRGamma(double n, double lambda) {
    if (lambda != 1.0) {
        std::ostringstream line;  // the C locale's point, whatever the process locale
        line.imbue(std::locale::classic());
        line << "lambda=" << std::scientific << lambda << "!";
        std::cout << line.str() << std::endl;
        throw std::string("LogRGamma: only rate lambda = 1 is supported");
    }
    requireValidShape(n, "LogRGamma");
    if (n >= 1.0) return std::log(RGamma(n, 1.0));
    return logGammaBelowOne(n);
}

void RDirichlet(const std::vector<double>* a, std::vector<double>* b) {
    if (a == nullptr || b == nullptr || a->size() != b->size())
        throw std::string("Invalid a and b sizes in RDirichlet!");
    double sum = 0;
    // Independent gamma draws divided by their sum: draws 1 and 3 become 0.25 and 0.75.
    for (std::size_t i = 0; i < a->size(); ++i) {
        (*b)[i] = RGamma((*a)[i], 1.0);
        sum += (*b)[i];
    }
    double scale = 1.0 / sum;
    for (double& v : *b) v *= scale;
}

void LogRDirichlet(const double* a, int k, double* b, double* c) {
    if (k <= 0) return;
    double s = 0;
    for (int i = 0; i < k; ++i) {
        c[i] = LogRGamma(a[i], 1.0);
        b[i] = std::exp(c[i]);
        s += b[i];
    }
    // When practically all the mass has underflowed, dividing by s would be meaningless, so equal
    // shares are returned: 0.25 each for k = 4. Otherwise c keeps a finite logarithm even where b
    // has become 0.
    if (s < 1e-100) {
        for (int i = 0; i < k; ++i) {
            b[i] = 1.0 / k;
            c[i] = std::log(1.0 / k);
        }
        return;
    }
    double logs = std::log(s);
    double scale = 1.0 / s;
    for (int i = 0; i < k; ++i) {
        c[i] -= logs;
        b[i] *= scale;
    }
}

long Binomial(int n, double p) {
    long successes = 0;
    for (int i = 0; i < n; ++i)
        if (p > rnd()) ++successes;
    return successes;
}

double BinoProb(int n, double p, int i) {
    if (i < 0 || i > n) return 0.0;
    // The coefficient is built from the shorter side: n = 5, i = 2 gives 4/1, then 4 * 5/2 = 10.
    int small = i < n - i ? i : n - i;
    int large = n - small;
    double logsum = 0;
    double product = 1;
    for (int j = 1; j <= small; ++j) {
        product *= static_cast<double>(large + j);
        product /= static_cast<double>(j);
        // The running product moves into logsum before it can leave the range of a double.
        if (product < 1e-100 || product > 1e100) {
            logsum += std::log(product);
            product = 1;
        }
    }
    // A zero exponent contributes nothing, also when its base is 0 (p of 0 or 1).
    double successTerm = i == 0 ? 0.0 : i * std::log(p);
    double failureTerm = n - i == 0 ? 0.0 : (n - i) * std::log(1.0 - p);
    return std::exp(logsum + std::log(product) + successTerm + failureTerm);
}

long Binomial1(int n, double p) {
    if (n < 1 || !(p > 0.0)) return 0;
    if (p >= 1.0) return n;
    double u = rnd();
    // Inversion that starts near the mean and steps outwards, so likely values are met first. For
    // n = 4, p = 0.5 and u = 0.5, the value 2 covers 0.375; adding 0.25 for 1 reaches 0.625, so 1
    // is returned.
    long mode = static_cast<long>(std::floor(n * p));
    double cumulative = 0;
    for (long dist = 0; mode - dist >= 0 || mode + dist <= n; ++dist) {
        long below = mode - dist;
        if (below >= 0) {
            cumulative += BinoProb(n, p, static_cast<int>(below));
            if (u <= cumulative) return below;
        }
        long above = mode + dist;
        // At distance 0 both sides are the same value, which must be counted once.
        if (dist > 0 && above <= n) {
            cumulative += BinoProb(n, p, static_cast<int>(above));
            if (u <= cumulative) return above;
        }
    }
    // Rounding can leave the full sum just below u; the trials are then counted one by one.
    return Binomial(n, p);
}

double sexpo() {
    const double* q = rngtables::sexpoQ;
    double a = 0.0;
    double u = rnd();
    // Each doubling that stays below 1 adds ln 2. From u = 0.3 come 0.6 (a = 0.6931) and 1.2,
    // which leaves u = 0.2 and returns 0.8931.
    for (;;) {
        u += u;
        if (!(u < 1.0)) break;
        a += q[0];
    }
    u -= 1.0;
    if (u <= q[0]) return a + u;
    int i = 1;
    double ustar = rnd();
    double umin = ustar;
    // The result uses the smallest of i uniforms, with i set by where u falls in q. The last entry
    // is 1 and u is below 1, so i stops at 8 at the latest.
    do {
        ustar = rnd();
        if (ustar < umin) umin = ustar;
        ++i;
    } while (u > q[i - 1]);
    return a + umin * q[0];
}

double RExpon(double av) {
    return sexpo() * av;
}

double snorm() {
    const double* a = rngtables::snormA;
    const double* d = rngtables::snormD;
    const double* t = rngtables::snormT;
    const double* h = rngtables::snormH;

    double u = rnd();
    // The upper half of u means a negative result; either half is then stretched to the unit
    // interval. From u = 0.7 come s = 1, u = 0.4, then 12.8: interval 12 with ustar = 0.8, and a
    // result of about -0.48.
    double s = u > 0.5 ? 1.0 : 0.0;
    u += u - s;
    u *= 32.0;
    int i = static_cast<int>(u);
    // A u of exactly 0.5 doubles to 1 and lands on 32, one past the last interval.
    if (i == 32) i = 31;
    double aa, w, tt, ustar;
    if (i != 0) {
        // Centre: interval i of the half-normal, each holding 1/32 of its mass.
        ustar = u - i;
        aa = a[i - 1];
        for (;;) {
            if (ustar > t[i - 1]) {
                w = (ustar - t[i - 1]) * h[i - 1];
                break;
            }
            u = rnd();
            w = u * (a[i] - aa);
            // tt is the fall of the log density from aa to aa + w. The loop below accepts w with
            // probability exp(-tt) by comparing uniforms, without calling exp.
            tt = (0.5 * w + aa) * w;
            bool accepted = false;
            for (;;) {
                if (ustar > tt) {
                    accepted = true;
                    break;
                }
                u = rnd();
                if (ustar < u) break;
                tt = u;
                ustar = rnd();
            }
            if (accepted) break;
            ustar = rnd();
        }
    } else {
        // Tail beyond a[31]: each halving of u moves one interval further out.
        i = 6;
        aa = a[31];
        for (;;) {
            u += u;
            if (!(u < 1.0)) break;
            // Only a generator finer than 2^-30 can get past the last interval.
            if (i == 31) continue;
            aa += d[i - 1];
            ++i;
        }
        u -= 1.0;
        for (;;) {
            w = u * d[i - 1];
            tt = (0.5 * w + aa) * w;
            bool accepted = false;
            for (;;) {
                ustar = rnd();
                if (ustar > tt) {
                    accepted = true;
                    break;
                }
                u = rnd();
                if (ustar < u) break;
                tt = u;
            }
            if (accepted) break;
            u = rnd();
        }
    }
    double y = aa + w;
    return s == 1.0 ? -y : y;
}

double RNormal(double mu, double sd) {
    return snorm() * sd + mu;
}

namespace {

// Working values of the Poisson method for large means (normal approximation with
// squeeze, quotient and hat acceptance) and for small means (cumulative table). Each
// kind keeps its own, so that alternating means never mix them up.
struct PoissonLargeMean {
    // A mean of -1 matches no valid argument, so the first call fills the values. hatMu is tracked
    // apart from mu because the hat is computed only when the quick tests fail.
    double mu = -1;
    double s = 0, d = 0;
    long l = 0;
    double hatMu = -1;
    double omega = 0, b1 = 0, b2 = 0, c3 = 0, c2 = 0, c1 = 0, c0 = 0, c = 0;
};

// pp[k - 1] holds the probability of a value up to k, filled for k = 1 to l; p and q are the last
// term and sum, from which the table is extended.
struct PoissonSmallMean {
    double mu = -1;
    long m = 0, l = 0;
    double p = 0, q = 0, p0 = 0;
    double pp[35] = {};
};

// py * exp(px) is the Poisson probability of k, and fy * exp(fx) its normal approximation.
struct PoissonTerms {
    double px, py, fx, fy;
};

PoissonTerms poissonTerms(const PoissonLargeMean& st, double mu, long k) {
    const double* a = rngtables::poissonA;
    PoissonTerms r;
    double fk = static_cast<double>(k);
    double difmuk = mu - fk;
    if (k < 10) {
        r.px = -mu;
        r.py = std::pow(mu, static_cast<double>(k)) / rngtables::poissonFact[k];
    } else {
        double del = 8.333333E-2 / fk;
        del -= 4.8 * del * del * del;
        double v = difmuk / fk;
        // Near v = 0, log(1 + v) and v almost cancel, so their difference comes from a polynomial.
        if (std::fabs(v) <= 0.25) {
            r.px = fk * v * v *
                       (((((((a[7] * v + a[6]) * v + a[5]) * v + a[4]) * v + a[3]) * v + a[2]) * v +
                         a[1]) *
                            v +
                        a[0]) -
                   del;
        } else {
            r.px = fk * std::log(1.0 + v) - difmuk - del;
        }
        r.py = 0.3989423 / std::sqrt(fk);
    }
    double x = (0.5 - difmuk) / st.s;
    double xx = x * x;
    r.fx = -0.5 * xx;
    r.fy = st.omega * (((st.c3 * xx + st.c2) * xx + st.c1) * xx + st.c0);
    return r;
}

void preparePoissonHat(PoissonLargeMean& st, double mu) {
    // Needs st.s to belong to mu already, so poissonLargeMean updates that first.
    if (mu == st.hatMu) return;
    st.hatMu = mu;
    st.omega = 0.3989423 / st.s;
    st.b1 = 4.166667E-2 / mu;
    st.b2 = 0.3 * st.b1 * st.b1;
    st.c3 = 0.1428571 * st.b1 * st.b2;
    st.c2 = st.b2 - 15.0 * st.c3;
    st.c1 = st.b1 - 6.0 * st.b2 + 45.0 * st.c3;
    st.c0 = 1.0 - st.b1 + 3.0 * st.b2 - 15.0 * st.c3;
    st.c = 0.1069 / mu;
}

long poissonLargeMean(double mu) {
    static PoissonLargeMean st;
    if (mu != st.mu) {
        st.mu = mu;
        st.s = std::sqrt(mu);
        st.d = 6.0 * mu * mu;
        st.l = static_cast<long>(mu - 1.1484);
    }
    // Normal sample, with immediate and squeeze acceptance.
    double g = mu + st.s * snorm();
    if (g >= 0.0) {
        long k = static_cast<long>(g);
        if (k >= st.l) return k;
        double difmuk = mu - static_cast<double>(k);
        double u = rnd();
        // Squeeze test that spares the exact probability: for mu = 20 and k = 15, d is 2400 and
        // the cube 125, so any u from about 0.052 up accepts.
        if (st.d * u >= difmuk * difmuk * difmuk) return k;
        preparePoissonHat(st, mu);
        PoissonTerms f = poissonTerms(st, mu, k);
        if (f.fy - u * f.fy <= f.py * std::exp(f.px - f.fx)) return k;
    } else {
        preparePoissonHat(st, mu);
    }
    // Double exponential (Laplace) hat.
    for (;;) {
        double e = sexpo();
        double u = rnd();
        u += u - 1.0;
        double t = 1.8 + fsign(e, u);
        // This bound keeps k positive for means of 10 and more, as the index into poissonFact
        // requires.
        if (t <= -0.6744) continue;
        long k = static_cast<long>(mu + st.s * t);
        PoissonTerms f = poissonTerms(st, mu, k);
        if (st.c * std::fabs(u) > f.py * std::exp(f.px + e) - f.fy * std::exp(f.fx + e)) continue;
        return k;
    }
}

long poissonSmallMean(double mu) {
    static PoissonSmallMean st;
    if (mu != st.mu) {
        st.mu = mu;
        st.m = static_cast<long>(mu) > 1 ? static_cast<long>(mu) : 1;
        st.l = 0;
        st.p = std::exp(-mu);
        st.q = st.p0 = st.p;
    }
    for (;;) {
        double u = rnd();
        if (u <= st.p0) return 0;
        if (st.l > 0) {
            long j = 1;
            // For larger u the search can start near the mean: the cumulative probability below m
            // stays under 0.458 for means below 10.
            if (u > 0.458) j = st.l < st.m ? st.l : st.m;
            for (long k = j; k <= st.l; ++k)
                if (u <= st.pp[k - 1]) return k;
            // The table is full and u lies beyond it, so another u is drawn.
            if (st.l == 35) continue;
        }
        // Extends the table from where it stopped. For mu = 2 and u = 0.5 the sums are 0.406 and
        // 0.677, so 2 is returned and l becomes 2.
        for (long k = st.l + 1; k <= 35; ++k) {
            st.p = st.p * mu / static_cast<double>(k);
            st.q += st.p;
            st.pp[k - 1] = st.q;
            if (u <= st.q) {
                st.l = k;
                return k;
            }
        }
        st.l = 35;
    }
}

}  // namespace

long RPoisson(double mu) {
    // The negated tests reject NaN too. Below 1e15, whole numbers near the mean are still exact in
    // a double.
    if (!(mu >= 0.0) || !(mu < 1e15))
        throw std::string("RPoisson: the mean must be a number from 0 to 1e15");
    if (mu < 10.0) return poissonSmallMean(mu);
    return poissonLargeMean(mu);
}

// Gives num the sign of sign, so (2, -0.3) yields -2; a sign of 0 leaves num as it is.
double fsign(double num, double sign) {
    if ((sign > 0.0 && num < 0.0) || (sign < 0.0 && num > 0.0)) return -num;
    return num;
}

long ignuin(int low, int high) {
    return RandomInteger(low, high);
}
double genunf(double low, double high) {
    return RandomReal(low, high);
}
double genexp(double av) {
    return RExpon(av);
}
long ignpoi(double mean) {
    return RPoisson(mean);
}

}  // namespace kiv
