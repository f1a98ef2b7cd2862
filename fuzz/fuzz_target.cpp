// The libFuzzer entry of one reader; KIV_FUZZ_CHECK names its check (readerchecks.h).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/readerchecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string wrong =
        kivfuzz::KIV_FUZZ_CHECK(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!wrong.empty()) {
        std::fprintf(stderr, "inconsistent reading: %s\n", wrong.c_str());
        std::abort();
    }
    return 0;
}
