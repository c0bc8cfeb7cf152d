// Content-Range values of ranged downloads and header field lookup.
// Beyond no crash: an accepted Content-Range is a valid one (first byte at most the last,
// a total above the last), and writing it back in the canonical form reads the same; the
// header set finds every field it was given under any letter case of the name.
#include "fuzz_support.h"

#include "core/offline/download_rules.h"
#include "platform/http/http_headers.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = kxfuzz::textOf(data, size);
    if (const std::optional<kx::ContentRange> range = kx::parseContentRange(text)) {
        KX_FUZZ_REQUIRE(range->first >= 0, "the first byte is not negative");
        static const QRegularExpression last(QStringLiteral("-(\\d+)/"));
        const qint64 lastByte = last.match(text).captured(1).toLongLong();
        KX_FUZZ_REQUIRE(lastByte >= range->first, "the last byte is not before the first");
        if (range->total)
            KX_FUZZ_REQUIRE(*range->total > lastByte, "the total is beyond the last byte");
        const QString canonical = QStringLiteral("bytes %1-%2/%3")
                                      .arg(range->first)
                                      .arg(lastByte)
                                      .arg(range->total ? QString::number(*range->total) : QStringLiteral("*"));
        KX_FUZZ_REQUIRE(kx::parseContentRange(canonical) == range, "the canonical form reads the same");
    }

    // The text as a header block: "name: value" lines.
    kx::http::HttpHeaders headers;
    QList<std::pair<QString, QString>> given;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            continue;
        const QString name = line.left(colon).trimmed();
        const QString value = line.mid(colon + 1).trimmed();
        headers.set(name, value);
        given.append({name, value});
    }
    for (const auto& [name, value] : given) {
        KX_FUZZ_REQUIRE(headers.find(name).has_value(), "a field given is found");
        bool ascii = true;
        for (const QChar c : name)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            KX_FUZZ_REQUIRE(headers.find(name.toUpper()) == headers.find(name.toLower()),
                            "a field is found under any letter case");
        (void)kx::parseContentRange(headers.find(name));
    }
    return 0;
}
