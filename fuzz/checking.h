#ifndef KIV_FUZZ_CHECKING_H
#define KIV_FUZZ_CHECKING_H

// What every check of fuzz/ is built from: a refusal is a std::string thrown by the reader;
// anything else that goes wrong is a Finding.

#include <exception>
#include <functional>
#include <string>

namespace kivfuzz {

struct Finding {
    std::string what;
};

inline void require(bool ok, const std::string& what) {
    if (!ok) throw Finding{what};
}

// Runs a read: true when it succeeded, false when the reader refused with a std::string.
inline bool reads(const std::function<void()>& read) {
    try {
        read();
        return true;
    } catch (const std::string&) {
        return false;
    }
}

// Runs something that must not fail at all: a std::string thrown is a finding too.
inline void mustWork(const std::function<void()>& f, const std::string& what) {
    try {
        f();
    } catch (const std::string& e) {
        throw Finding{what + ": " + e};
    }
}

inline std::string guarded(const std::function<void()>& body) {
    try {
        body();
        return "";
    } catch (const Finding& f) {
        return f.what;
    } catch (const std::exception& e) {
        return std::string("threw ") + e.what() + " instead of a std::string";
    } catch (const char* s) {
        return std::string("threw the constant string \"") + s + "\"";
    } catch (...) {
        return "threw something that is not a std::string";
    }
}

}  // namespace kivfuzz

#endif
