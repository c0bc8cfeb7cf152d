// What every fuzz target shares: turning the input into text, and the check that stops
// the run with a message when a parser's promise does not hold.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A promise that failed is a finding like a crash: libFuzzer keeps the input.
#define KX_FUZZ_REQUIRE(condition, what)                                                    \
    do {                                                                                    \
        if (!(condition)) {                                                                 \
            std::fprintf(stderr, "fuzz: promise broken: %s (%s:%d)\n", what, __FILE__, __LINE__); \
            std::abort();                                                                   \
        }                                                                                   \
    } while (false)

namespace kxfuzz {

inline QByteArray bytesOf(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The input as UTF-8 text, invalid sequences as replacement characters, the way the app
// decodes what it downloads.
inline QString textOf(const uint8_t* data, size_t size) { return QString::fromUtf8(bytesOf(data, size)); }

// The input cut at its first NUL byte into two texts (the second empty without one).
inline std::pair<QString, QString> twoTextsOf(const uint8_t* data, size_t size) {
    const QByteArray bytes = bytesOf(data, size);
    const qsizetype cut = bytes.indexOf('\0');
    if (cut < 0)
        return {QString::fromUtf8(bytes), QString()};
    return {QString::fromUtf8(bytes.left(cut)), QString::fromUtf8(bytes.mid(cut + 1))};
}

}  // namespace kxfuzz
