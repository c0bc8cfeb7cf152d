/*
 * Decides from the session and a location whether the app must go elsewhere. The location is
 * reduced to a normalized path and matched against the page lists; the session then picks the
 * target, with the forced password change ahead of the security question. An origin travels along
 * as "from" once safeFrom has accepted it. The functions keep no state, so the same session and
 * location give the same answer.
 */
#include "features/auth/auth_redirect.h"

#include "platform/router/route_location.h"
#include "platform/router/uri_encoding.h"

#include <QUrl>

#include <array>

namespace kx {

namespace {

constexpr std::array protectedPages{
    u"/tai-khoan", u"/ho-so", u"/bao-mat", u"/thiet-bi", u"/thong-bao", u"/yeu-thich", u"/lich-su-xem", u"/da-tai",
    u"/mua-vip", u"/thanh-toan", u"/lich-su-thanh-toan", u"/nhac-gia-han", u"/xac-nhan-tv", u"/xem", u"/do-toc-do",
};
constexpr std::array signInPages{u"/dang-nhap", u"/dang-ky", u"/quen-mat-khau", u"/gioi-han-thiet-bi"};
constexpr char16_t questionGate[] = u"/cau-hoi-bi-mat";
constexpr char16_t passwordGate[] = u"/doi-mat-khau";
constexpr qsizetype maxFromLength = 2048;

// A page matches its own path and every path below it.
bool isUnder(const QString& path, QStringView page) {
    // The character after the page must be a slash: "/xem/12" is under "/xem", "/xem-phim" is not.
    // The size check keeps the index in range.
    return path == page || (path.startsWith(page) && path.size() > page.size() && path[page.size()] == u'/');
}

template <typename List>
bool isUnderAny(const QString& path, const List& pages) {
    for (QStringView page : pages) {
        if (isUnder(path, page))
            return true;
    }
    return false;
}

// The path of a location parsed as a URI reference; "/" when it does not parse.
QString pathOf(const QString& location) {
    const QUrl url(location, QUrl::TolerantMode);
    return url.isValid() ? url.path(QUrl::FullyEncoded) : QStringLiteral("/");
}

bool hasControlCharacter(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 32 || c.unicode() == 127)
            return true;
    }
    return false;
}

}  // namespace

QString normalizedPath(const QString& path) {
    // Decoding comes before splitting, so escaped dots count as segments: "/a/%2E%2E/Xem" ends as
    // "/xem".
    const QString decoded = isWellEncoded(path) ? decodePercent(path) : path;
    QStringList kept;
    for (const QString& segment : decoded.toLower().split(u'/')) {
        if (segment.isEmpty() || segment == u".")
            continue;
        if (segment == u"..") {
            // A ".." at the root has nothing to remove and is dropped, so the result cannot climb
            // above "/".
            if (!kept.isEmpty())
                kept.removeLast();
            continue;
        }
        kept.append(segment);
    }
    return u'/' + kept.join(u'/');
}

std::optional<QString> safeFrom(const QString& location) {
    if (location.isEmpty() || location.size() > maxFromLength)
        return std::nullopt;
    // Two leading slashes introduce a host in a URI reference, so "//host/x" would not be a path
    // of this app.
    if (!location.startsWith(u'/') || location.startsWith(u"//") || location.contains(u'\\'))
        return std::nullopt;
    if (hasControlCharacter(location) || !hasValidEscapes(location))
        return std::nullopt;
    const QUrl url(location, QUrl::TolerantMode);
    if (!url.isValid() || !url.scheme().isEmpty() || !url.authority().isEmpty())
        return std::nullopt;
    const QString path = normalizedPath(url.path(QUrl::FullyEncoded));
    // Coming back to a sign-in or gate page would only set off another redirect, so such an origin
    // counts as none.
    if (isUnderAny(path, signInPages) || isUnder(path, questionGate) || isUnder(path, passwordGate))
        return std::nullopt;
    // The text goes back as it came, not normalized, so its query and letter case survive.
    return location;
}

QString withFrom(const QString& path, const std::optional<QString>& from) {
    if (!from)
        return path;
    return path + QStringLiteral("?from=") + encodeQueryComponent(*from);
}

std::optional<QString> authRedirect(const std::optional<SessionState>& session, const QString& location) {
    if (!session)
        return std::nullopt;
    const QString path = normalizedPath(pathOf(location));
    const bool onSignIn = isUnderAny(path, signInPages);
    const bool onQuestion = isUnder(path, questionGate);
    const bool onPassword = isUnder(path, passwordGate);
    const QString login = QStringLiteral("/dang-nhap");

    if (std::holds_alternative<SignedOut>(*session)) {
        if (isUnderAny(path, protectedPages))
            return withFrom(login, safeFrom(location));
        if (onQuestion || onPassword)
            return login;
        return std::nullopt;
    }

    const SignedIn& signedIn = std::get<SignedIn>(*session);
    std::optional<QString> carried;
    // A sign-in or gate page is no place to return to, so the origin it carries is passed on
    // instead, after the same check as a fresh one. A chain such as sign-in, password change,
    // question thus keeps the first origin.
    if (onSignIn || onQuestion || onPassword) {
        const auto from = RouteLocation::parse(location).query.value(QStringLiteral("from"));
        if (from)
            carried = safeFrom(*from);
    }
    // Both gates hold only online. Staying put on the gate's own page is what ends the redirect;
    // answering the gate again would loop.
    if (signedIn.mustChangePassword && !signedIn.offline) {
        if (onPassword)
            return std::nullopt;
        return withFrom(QString::fromUtf16(passwordGate), (onSignIn || onQuestion) ? carried : safeFrom(location));
    }
    if (signedIn.needsSecurityQuestion && !signedIn.offline) {
        if (onQuestion)
            return std::nullopt;
        return withFrom(QString::fromUtf16(questionGate), (onSignIn || onPassword) ? carried : safeFrom(location));
    }
    if (onSignIn || onPassword || (onQuestion && !signedIn.needsSecurityQuestion))
        return carried.value_or(QStringLiteral("/"));
    return std::nullopt;
}

}  // namespace kx
