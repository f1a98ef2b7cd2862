#ifndef KIV_TEST_SUPPORT_DAMAGE_H
#define KIV_TEST_SUPPORT_DAMAGE_H

#include <random>
#include <string>

namespace test {

// A copy of `text` with one to `maxEdits` characters replaced, inserted or deleted at
// random, the new characters drawn from `alphabet`; never empty.
std::string damaged(const std::string& text, const std::string& alphabet, int maxEdits,
                    std::mt19937& gen);

}  // namespace test

#endif
