/*
 * Rewrites an HLS playlist line by line, passing each address through the caller's mapper and
 * copying the other text. Tag lines go through hlsRewriteTag(), which replaces only quoted URI
 * values, while plain lines are addresses themselves. The mapper also learns whether the address
 * leads to a playlist or to media, taken from the tag's name or from a preceding stream tag.
 */
#include "core/external_player/hls_playlist_rewrite.h"

#include <QRegularExpression>
#include <QStringList>

namespace kx {

namespace {

QString hlsRewriteResolved(const QUrl& base, const QString& reference) {
    const QUrl relative(reference, QUrl::StrictMode);
    // By RFC 3986 an empty reference means the base itself, which would point the playlist back at
    // its own address.
    if (reference.isEmpty() || !relative.isValid())
        return {};
    return base.resolved(relative).toString(QUrl::FullyEncoded);
}

// Tags whose URI attribute names another playlist.
bool hlsTagNamesPlaylist(const QString& tag) {
    return tag == QLatin1String("#EXT-X-MEDIA") || tag == QLatin1String("#EXT-X-I-FRAME-STREAM-INF") ||
           tag == QLatin1String("#EXT-X-RENDITION-REPORT");
}

// The tag line with each quoted URI attribute replaced; the entries are read as the
// master's attributes are, so a quoted value elsewhere cannot be taken for one.
QString hlsRewriteTag(const QString& line, const QUrl& base, const HlsLinkMapper& map) {
    static const QRegularExpression entry(QStringLiteral("([A-Z0-9-]+)=(?:\"([^\"]*)\"|([^,]*))"));
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return line;
    const HlsLinkKind kind = hlsTagNamesPlaylist(line.left(colon)) ? HlsLinkKind::playlist : HlsLinkKind::media;
    QString rewritten = line.left(colon + 1);
    qsizetype copied = colon + 1;
    QRegularExpressionMatchIterator it = entry.globalMatch(line, colon + 1);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // Only quoted values are replaced; an unquoted URI stays as written.
        if (match.captured(1) != QLatin1String("URI") || match.capturedStart(2) < 0)
            continue;
        // `copied` marks how far the line has been taken over. In
        // `#EXT-X-KEY:METHOD=AES-128,URI="k.bin",IV=0x1` the text through the opening quote is
        // copied, k.bin is replaced, and the rest from the closing quote follows after the loop.
        rewritten += line.mid(copied, match.capturedStart(2) - copied);
        rewritten += map(hlsRewriteResolved(base, match.captured(2)), kind);
        copied = match.capturedEnd(2);
    }
    rewritten += line.mid(copied);
    return rewritten;
}

}  // namespace

QString rewriteHlsPlaylist(const QString& text, const QUrl& base, const HlsLinkMapper& map) {
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = text.split(lineEnd);
    QString out;
    // Only saves reallocations; the text may still grow beyond this.
    out.reserve(text.size() + text.size() / 2);
    // Stays set across blank lines, comments and other tags until the next address line uses it
    // up.
    bool streamPending = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty()) {
            // Nothing after the last line end.
            if (i + 1 < lines.size())
                out += QLatin1Char('\n');
            continue;
        }
        if (line.startsWith(QLatin1Char('#'))) {
            if (line.startsWith(QLatin1String("#EXT")))
                out += hlsRewriteTag(line, base, map);
            else
                out += line;
            if (line.startsWith(QLatin1String("#EXT-X-STREAM-INF:")))
                streamPending = true;
        } else {
            out += map(hlsRewriteResolved(base, line), streamPending ? HlsLinkKind::playlist : HlsLinkKind::media);
            streamPending = false;
        }
        out += QLatin1Char('\n');
    }
    return out;
}

}  // namespace kx
