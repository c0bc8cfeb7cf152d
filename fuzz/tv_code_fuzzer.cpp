// TV sign-in codes typed, pasted or scanned.
// Beyond no crash: a code found is in the written form (two groups of four characters of
// the code alphabet joined by "-"), normalising it again gives itself, and the code
// found in a scan is one that normalising accepts.
#include "fuzz_support.h"

#include "data/models/tv.h"

#include <QRegularExpression>

namespace {

void checkWrittenForm(const QString& code) {
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QStringLiteral("[23456789ABCDEFGHJKMNPQRSTUVWXYZ]{4}-[23456789ABCDEFGHJKMNPQRSTUVWXYZ]{4}")));
    KX_FUZZ_REQUIRE(form.match(code).hasMatch(), "a code is in its written form");
    KX_FUZZ_REQUIRE(kx::normalizeTvCode(code) == code, "normalising a code gives itself");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = kxfuzz::textOf(data, size);
    if (const std::optional<QString> code = kx::normalizeTvCode(text))
        checkWrittenForm(*code);
    if (const std::optional<QString> code = kx::parseTvCodeFromQr(text))
        checkWrittenForm(*code);
    return 0;
}
