// Which MCMC file the data set's traces belong to.
#include <string>

#include "dataset/inputdata.h"

std::string InputData::mcmcFileKey() const {
    return mcmcPath() + "\n" + std::to_string(mcmcchanges);
}

bool InputData::tracesCurrent() const {
    return haveMCMCtraces() && tracesource == mcmcFileKey();
}
