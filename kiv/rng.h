/*
 * Declares samplers that share one global GSL generator, which makerng() or loadrng() must install
 * before a draw and freerng() releases. Gamma functions take a rate, exponential ones a mean.
 */
#ifndef KIV_RNG_H
#define KIV_RNG_H

#include <gsl/gsl_rng.h>

#include <string>
#include <vector>

namespace kiv {

// The single global generator every draw of the program comes from.
extern gsl_rng* rng;

unsigned long makerng(bool fast);
unsigned long seedrng(unsigned long seed, bool verbose);
void freerng();
// Saving and loading return 0 on success; a failed load still leaves a working generator, started
// from a fixed seed.
int saverng(const std::string& fname);
int loadrng(const std::string& fname);

double rnd();
int RandomInteger(int low, int high);
double RandomReal(double low, double high);
double RGamma(double n, double lambda);
// Throws for any lambda other than 1.
double LogRGamma(double n, double lambda);
void RDirichlet(const std::vector<double>* a, std::vector<double>* b);
void LogRDirichlet(const double* a, int k, double* b, double* c);
long Binomial(int n, double p);
long Binomial1(int n, double p);
double BinoProb(int n, double p, int i);
double sexpo();
double RExpon(double av);
double snorm();
double RNormal(double mu, double sd);
long RPoisson(double mu);
double fsign(double num, double sign);
long ignuin(int low, int high);
double genunf(double low, double high);
double genexp(double av);
long ignpoi(double mean);

}  // namespace kiv

#endif
