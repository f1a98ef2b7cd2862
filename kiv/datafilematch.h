#ifndef KIV_DATAFILEMATCH_H
#define KIV_DATAFILEMATCH_H

#include <string>

namespace kiv {

// Whether the data file named in the head of the result file at resultFile is the data file
// at loaded: 0 the same file, -1 another, 1 cannot be told (a name is empty).
//
// The files themselves are compared, not the text of their names: two paths of one file
// (links, "./", another working folder) are the same. A relative name is looked for beside
// the result file, then in each folder above it (where the run that wrote it may have been
// started), then in the working folder, and the first that exists is the one it means; when
// none exists the names are compared as paths.
int compareResultDataFile(const std::string& named, const std::string& resultFile,
                          const std::string& loaded);

}  // namespace kiv

#endif
