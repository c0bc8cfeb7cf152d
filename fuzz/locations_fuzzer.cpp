// Locations the router is asked to show (from links, notifications and the pages) and
// outside links the app may open.
// Beyond no crash: a location's path is the text before its query; percent-encoding any
// valid text and decoding it gives the text back, and the encoding is well-formed; a
// query written from the parsed pairs reads the same pairs; a link accepted as safe is
// https on an allowed host, with no user information and no other port than 443.
#include "fuzz_support.h"

#include "core/links/safe_links.h"
#include "platform/router/route_location.h"
#include "platform/router/uri_encoding.h"

namespace {

bool isValidUtf16(const QString& text) {
    return QString::fromUtf8(text.toUtf8()) == text;
}

void checkLocation(const QString& text) {
    const kx::RouteLocation location = kx::RouteLocation::parse(text);
    KX_FUZZ_REQUIRE(text.startsWith(location.path), "the path is the start of the location");
    (void)location.segments();
    // The parsed pairs written again read the same.
    QStringList pairs;
    for (const auto& [key, value] : location.query.items())
        pairs.append(kx::encodeQueryComponent(key) + QLatin1Char('=') + kx::encodeQueryComponent(value));
    if (std::all_of(location.query.items().begin(), location.query.items().end(),
                    [](const auto& item) { return isValidUtf16(item.first) && isValidUtf16(item.second); })) {
        const kx::RouteQuery again = kx::RouteQuery::parse(pairs.join(QLatin1Char('&')));
        KX_FUZZ_REQUIRE(again.items() == location.query.items(), "a written query reads the same pairs");
    }
}

void checkEncoding(const QString& text) {
    (void)kx::hasValidEscapes(text);
    (void)kx::isWellEncoded(text);
    (void)kx::decodePercent(text, true);
    if (!isValidUtf16(text))
        return;
    const QString segment = kx::encodeUriComponent(text);
    KX_FUZZ_REQUIRE(kx::isWellEncoded(segment), "an encoded segment is well encoded");
    KX_FUZZ_REQUIRE(kx::decodePercent(segment) == text, "a segment decodes to its text");
    const QString component = kx::encodeQueryComponent(text);
    KX_FUZZ_REQUIRE(kx::decodePercent(component, true) == text, "a query component decodes to its text");
}

void checkSafeLink(const QString& text) {
    const QStringList allowed{QStringLiteral("korvanta.vn"), QStringLiteral("pay.example-bank.vn")};
    const std::optional<QUrl> url = kx::parseSafeHttpsUrl(text, allowed);
    if (!url)
        return;
    KX_FUZZ_REQUIRE(url->scheme() == QLatin1String("https"), "a safe link is https");
    KX_FUZZ_REQUIRE(url->userInfo().isEmpty(), "a safe link has no user information");
    KX_FUZZ_REQUIRE(url->port() == -1 || url->port() == 443, "a safe link keeps port 443");
    const QString host = url->host(QUrl::FullyEncoded).toLower();
    bool onAllowedHost = false;
    for (const QString& allowedHost : allowed)
        onAllowedHost = onAllowedHost || host == allowedHost || host.endsWith(QLatin1Char('.') + allowedHost);
    KX_FUZZ_REQUIRE(onAllowedHost, "a safe link is on an allowed host");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = kxfuzz::textOf(data, size);
    checkLocation(text);
    checkEncoding(text);
    checkSafeLink(text);
    return 0;
}
