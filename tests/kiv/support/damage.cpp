/*
 * Spoils a text with a few random one-character edits, each working on the result of the one
 * before. Randomness comes from the caller's generator alone.
 */
#include "kiv/support/damage.h"

namespace test {

std::string damaged(const std::string& text, const std::string& alphabet, int maxEdits,
                    std::mt19937& gen) {
    auto pick = [&gen](std::size_t size) {
        return std::uniform_int_distribution<std::size_t>(0, size - 1)(gen);
    };
    // An empty text starts as one character, because pick(0) would wrap size - 1 round to the
    // largest size_t. For the same reason alphabet must not be empty and maxEdits must be at least
    // 1.
    std::string out = text.empty() ? std::string(1, alphabet.front()) : text;
    const int edits = 1 + static_cast<int>(pick(static_cast<std::size_t>(maxEdits)));
    for (int edit = 0; edit < edits; ++edit) {
        const std::size_t at = pick(out.size());
        const char c = alphabet[pick(alphabet.size())];
        switch (pick(3)) {
            case 0:
                out[at] = c;
                break;
            case 1:
                out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), c);
                break;
            default:
                out.erase(at, 1);
        }
        // Deleting the last character would leave the next edit no position to pick.
        if (out.empty()) out = std::string(1, c);
    }
    return out;
}

}  // namespace test
