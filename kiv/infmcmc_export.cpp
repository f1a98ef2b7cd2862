// The writers of the MCMC result file. Each element is formatted in full first, in the C
// locale, and then written and flushed; a stream that fails is reported, never ignored.

#include <ios>
#include <locale>
#include <ostream>
#include <sstream>
#include <string>

#include "kiv/data.h"
#include "kiv/infmcmc.h"
#include "kiv/state.h"

namespace kiv {

namespace {

// Six significant digits for every value but the posterior.
constexpr int kDigits = 6;
// A double needs at most 17 significant digits to be read back exactly, so 32 lose nothing of the
// log posterior, whereas 6 would turn -123456.789 into -123457.
constexpr int kPosteriorDigits = 32;

// A new stream takes the global locale, which could write 0.5 as 0,5 or group the digits of a long
// count. Setting the classic locale here keeps the numbers the same whatever the program has set
// globally.
std::ostringstream textBuffer() {
    std::ostringstream o;
    o.imbue(std::locale::classic());
    o.precision(kDigits);
    return o;
}

// Every failure leaves here as a std::string, whether the stream is missing, had already failed,
// or fails during this write.
void writeText(std::ostream* fileout, const std::string& text) {
    if (fileout == nullptr)
        throw std::string("Cannot write the MCMC result file: no output stream!");
    const char* failure = "Could not write the MCMC result file: the output stream failed!";
    if (!*fileout) throw std::string(failure);
    try {
        *fileout << text;
        // Without the flush, text could sit in the stream's buffer and a full disk would only show
        // up after this function had reported success.
        fileout->flush();
    } catch (const std::ios_base::failure&) {
        // A stream set to throw on errors ends up here; one that only sets its state bits is
        // caught by the test below.
        throw std::string(failure);
    }
    if (!*fileout) throw std::string(failure);
}

// With no proposals tried the rate is 0, which avoids a NaN from 0/0 in the file; 3 accepted of 4
// gives 0.75.
double rate(long accepted, long tried) {
    return tried > 0 ? static_cast<double>(accepted) / static_cast<double>(tried) : 0.0;
}

}  // namespace

// Opens the root element that exportXmlTail closes, so it has to be written before any iteration
// block. A negative c, x, y or z leaves its element out, while 0 is written.
void InfMCMC::exportXmlHead(std::ostream* fileout, double c, long x, long y, long z) const {
    std::ostringstream o = textBuffer();
    o << "<?xml version = '1.0' encoding = 'UTF-8'?>\n";
    o << "<outputFile>\n";
    o << "<header>\n";
    o << "<runtype>MCMC</runtype>\n";
    if (c >= 0) o << "<inflation>" << c << "</inflation>\n";
    if (x >= 0) o << "<burnin>" << x << "</burnin>\n";
    if (y >= 0) o << "<mcmclength>" << y << "</mcmclength>\n";
    if (z >= 0) o << "<skip>" << z << "</skip>\n";
    o << "<datafilename>" << data->getFileName() << "</datafilename>\n";
    o << "<copymodel>" << state->getModelType() << "</copymodel>\n";
    o << "</header>\n";
    writeText(fileout, o.str());
}

void InfMCMC::exportXmlComment(std::ostream* fileout, const std::string& text) const {
    writeText(fileout, "<comment>" + text + "</comment>\n");
}

// The posterior written is the running logstateprob that the moves maintain; it is not recomputed
// from the state here.
void InfMCMC::exportXmlIter(std::ostream* fileout, int iter) const {
    // The whole block is put together before anything is written, so that a value that
    // cannot be computed leaves no half block in the file.
    std::ostringstream o = textBuffer();
    o << "<Iteration>\n";
    state->setprint(&o);
    o.precision(kPosteriorDigits);
    o << "<Posterior>" << logstateprob << "</Posterior>\n";
    // The precision stays set on a stream until changed, so without this reset all later values
    // would get 32 digits.
    o.precision(kDigits);
    o << "<K>" << state->getP() << "</K>\n";
    o << "<alpha>" << state->getAlpha() << "</alpha>\n";
    o << "<beta>" << state->getSumBeta(-1) << "</beta>\n";
    o << "<delta>";
    state->printDelta(&o);
    o << "</delta>\n";
    o << "<F>";
    state->printBetaF(&o);
    o << "</F>\n";
    // A tag's position is the parameter index that moveHyper also uses, so reordering the tags
    // would mislabel the values.
    if (uselengths) {
        static const char* const tags[4] = {"lengthalpha0", "lengthbeta0", "lengthdeltaalpha",
                                            "lengthdeltabeta"};
        for (int p = 0; p < 4; ++p)
            o << "<" << tags[p] << ">" << state->getpriorLengthsParam(p) << "</" << tags[p]
              << ">\n";
    }
    if (usesums) {
        static const char* const tags[3] = {"meanmualpha", "meanmubeta", "meanmugamma"};
        for (int p = 0; p < 3; ++p)
            o << "<" << tags[p] << ">" << state->getpriorNumChunksParam(p) << "</" << tags[p]
              << ">\n";
    }
    // These rates come from the running counters, not from this iteration alone.
    o << "<AccSAMS>" << rate(accSAMS, numSAMS) << "</AccSAMS>\n";
    o << "<AccMS>" << rate(accMergeSplit, numMergeSplit) << "</AccMS>\n";
    o << "<AccIndiv>" << rate(accIndiv, numIndiv) << "</AccIndiv>\n";
    o << "<AccHyper>" << rate(accHyper, numHyper) << "</AccHyper>\n";
    o << "<Number>" << iter << "</Number>\n";
    o << "</Iteration>\n";
    writeText(fileout, o.str());
}

// Closes the root element, so nothing may be written after it.
void InfMCMC::exportXmlTail(std::ostream* fileout) const {
    writeText(fileout, "</outputFile>\n");
}

}  // namespace kiv
