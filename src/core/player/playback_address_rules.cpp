/*
 * Decides which addresses a player may open, by refusing whatever no rule names.
 * playbackRequestProblem() applies the checks to a request: web addresses go through
 * isAllowedPlaybackUrl(), files of the app through isAppSubtitleFile(). Both search the text for
 * unwanted characters before they take it apart. Nothing here reads the disk, and the only state
 * kept is the two compiled patterns.
 */
#include "core/player/playback_address_rules.h"

#include "core/player/playback_request.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace kx {

// Without the Unicode option \s would match ASCII white space only; a byte-order mark
// (U+FEFF) counts as white space too.
bool hasForbiddenUrlCharacter(const QString& text) {
    static const QRegularExpression forbidden(QStringLiteral("[\\s\\x{FEFF}\\\\\\x00-\\x1F\\x7F]"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    return forbidden.match(text).hasMatch();
}

namespace {

bool hasControlCharacter(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

// QUrl normalises "127.1" and other spellings to 127.0.0.1; only the plain form counts.
bool namesLoopbackHostLiterally(const QString& text) {
    const qsizetype authority = text.indexOf(QLatin1String("://"));
    return authority >= 0 && text.mid(authority + 3).startsWith(QLatin1String("127.0.0.1:"));
}

bool isAppSubtitleFileName(const QString& name) {
    // Anchored, so the whole name has to match: "sub-12-3.ass" passes, "xsub-12-3.ass" and
    // "sub-12-.ass" do not.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("sub-\\d+-\\d+\\.ass")));
    return pattern.match(name).hasMatch();
}

bool isDrivePath(const QString& text) {
    return text.size() >= 3 && text[0].unicode() < 0x80 && text[0].isLetter() && text[1] == QLatin1Char(':') &&
           text[2] == QLatin1Char('\\');
}

}  // namespace

bool isAllowedPlaybackUrl(const QString& text) {
    if (text.isEmpty() || hasForbiddenUrlCharacter(text))
        return false;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    if (!url.userInfo().isEmpty() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() == QLatin1String("http")) {
        // port() gives -1 when the address names none, which the lower bound refuses.
        const int port = url.port();
        return url.host() == QLatin1String("127.0.0.1") && namesLoopbackHostLiterally(text) && port >= 1 &&
               port <= 65535 && url.path().startsWith(QLatin1Char('/'));
    }
    return false;
}

bool isAppSubtitleFile(const QString& text) {
    if (text.isEmpty() || hasControlCharacter(text))
        return false;
    QChar separator;
    // A drive path with a "/" anywhere is refused, so splitting at the backslash finds each
    // segment, ".." included.
    if (isDrivePath(text) && !text.contains(QLatin1Char('/')))
        separator = QLatin1Char('\\');
    else if (text.startsWith(QLatin1Char('/')) && !text.startsWith(QLatin1String("//")))
        separator = QLatin1Char('/');
    else
        return false;
    const QStringList segments = text.split(separator);
    for (const QString& segment : segments) {
        if (segment == QLatin1String("..") || segment == QLatin1String("."))
            return false;
    }
    // "/korvanta-sub/sub-1-2.ass" splits into "", "korvanta-sub" and "sub-1-2.ass": three
    // segments, the shortest path that passes.
    return segments.size() >= 3 && segments[segments.size() - 2] == QLatin1String("korvanta-sub") &&
           isAppSubtitleFileName(segments.last());
}

std::optional<QString> playbackRequestProblem(const PlaybackRequest& request, bool allowAppSubtitleFile) {
    if (!isAllowedPlaybackUrl(request.url))
        return badPlaybackUrlMessage;
    // An empty subtitle address counts as none, here and for the always-on one.
    if (request.subtitleUrl && !request.subtitleUrl->isEmpty() && !isAllowedPlaybackUrl(*request.subtitleUrl) &&
        !(allowAppSubtitleFile && isAppSubtitleFile(*request.subtitleUrl)))
        return badSubtitleUrlMessage;
    if (request.alwaysOnSubtitleUrl && !request.alwaysOnSubtitleUrl->isEmpty() &&
        !isAppSubtitleFile(*request.alwaysOnSubtitleUrl))
        return badSubtitleUrlMessage;
    return std::nullopt;
}

}  // namespace kx
