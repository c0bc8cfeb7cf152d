/*
 * Reads an HLS master playlist into video variants and separate audio renditions, then helps
 * choose and name them. parseHlsMaster() walks the trimmed lines, reads tag attributes with
 * hlsAttributes() and resolves each address against the master's own; an entry whose address is
 * refused is dropped without failing the rest. pickBestVariant() and audioLabel() work on the
 * parsed values alone.
 */
#include "core/external_player/hls_master.h"

#include "core/player/playback_address_rules.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace kx {

namespace {

const QString hlsMediaTag = QStringLiteral("#EXT-X-MEDIA:");
const QString hlsStreamTag = QStringLiteral("#EXT-X-STREAM-INF:");

// Resolved by RFC 3986 against the master; none when a player may not open it.
std::optional<QString> hlsResolvedAddress(const QUrl& master, const QString& reference) {
    const QUrl relative(reference, QUrl::StrictMode);
    if (!relative.isValid())
        return std::nullopt;
    const QString resolved = master.resolved(relative).toString(QUrl::FullyEncoded);
    // The check runs on the resolved address, because a relative reference shows its scheme and
    // host only once it is joined to the master.
    if (!isAllowedPlaybackUrl(resolved))
        return std::nullopt;
    return resolved;
}

// "1920x1080" gives 1080. A missing, differently written or overflowing value gives 0, which ranks
// below any known height.
int hlsResolutionHeight(const QString& resolution) {
    static const QRegularExpression form(QStringLiteral("^(\\d+)x(\\d+)$"));
    const QRegularExpressionMatch match = form.match(resolution);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const int height = match.captured(2).toInt(&ok);
    return ok ? height : 0;
}

}  // namespace

QMap<QString, QString> hlsAttributes(const QString& text) {
    // `NAME="A, B",DEFAULT=YES` gives NAME as `A, B` and DEFAULT as `YES`. When a name is repeated
    // the last value stays, since insert replaces.
    static const QRegularExpression entry(QStringLiteral("([A-Z0-9-]+)=(?:\"([^\"]*)\"|([^,]*))"));
    QMap<QString, QString> attributes;
    QRegularExpressionMatchIterator it = entry.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // capturedStart is -1 for a group that took no part in the match, so `NAME=""` still
        // counts as quoted, with an empty value.
        const bool quoted = match.capturedStart(2) >= 0;
        attributes.insert(match.captured(1), quoted ? match.captured(2) : match.captured(3));
    }
    return attributes;
}

HlsMaster parseHlsMaster(const QString& text, const QString& masterUrl) {
    // "\r\n" has to come first: with "\r" ahead of it, one CRLF would count as two line ends, and
    // the blank line between a stream tag and its address would lose the variant.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QUrl master(masterUrl);
    QStringList lines = text.split(lineEnd);
    for (QString& line : lines)
        line = line.trimmed();
    HlsMaster parsed;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.startsWith(hlsMediaTag)) {
            const QMap<QString, QString> attributes = hlsAttributes(line.mid(hlsMediaTag.size()));
            const QString uri = attributes.value(QStringLiteral("URI"));
            // Under HLS, an audio rendition without a URI is carried inside the variant's own
            // stream, so there is no separate address to collect.
            if (attributes.value(QStringLiteral("TYPE")) != QLatin1String("AUDIO") || uri.isEmpty())
                continue;
            const std::optional<QString> address = hlsResolvedAddress(master, uri);
            if (!address)
                continue;
            parsed.audios.append(HlsAudio{*address, attributes.value(QStringLiteral("NAME")),
                                          attributes.value(QStringLiteral("LANGUAGE")).toLower(),
                                          attributes.value(QStringLiteral("DEFAULT")) == QLatin1String("YES")});
        } else if (line.startsWith(hlsStreamTag)) {
            const QMap<QString, QString> attributes = hlsAttributes(line.mid(hlsStreamTag.size()));
            // The address must be on the very next line; a blank line, a tag or the end of the
            // text drops the variant. The loop visits that address line again, where it matches
            // neither tag.
            const QString next = i + 1 < lines.size() ? lines[i + 1] : QString();
            if (next.isEmpty() || next.startsWith(QLatin1Char('#')))
                continue;
            const std::optional<QString> address = hlsResolvedAddress(master, next);
            if (!address)
                continue;
            bool ok = false;
            const qint64 bandwidth = attributes.value(QStringLiteral("BANDWIDTH")).toLongLong(&ok);
            // An unreadable bandwidth or height becomes 0 and the variant is kept, so a sparse
            // playlist still offers something to pick.
            parsed.variants.append(
                HlsVariant{*address, ok ? bandwidth : 0, hlsResolutionHeight(attributes.value(QStringLiteral("RESOLUTION")))});
        }
    }
    return parsed;
}

std::optional<HlsVariant> pickBestVariant(const QList<HlsVariant>& variants) {
    if (variants.isEmpty())
        return std::nullopt;
    HlsVariant best = variants.first();
    for (const HlsVariant& variant : variants) {
        // Both comparisons are strict, so the earlier of two equal variants stays. Of 720 at
        // 8000000, 1080 at 3000000 and 1080 at 5000000, the last wins.
        if (variant.height > best.height || (variant.height == best.height && variant.bandwidth > best.bandwidth))
            best = variant;
    }
    return best;
}

// Two- and three-letter codes of one language lead to the same tag. Others keep their own: "ko"
// named "Korean" gives {"ko", "Korean"}, and an entry with neither gives {"und", "Âm thanh"}.
std::pair<QString, QString> audioLabel(const HlsAudio& audio) {
    const QString language = audio.language.toLower();
    if (language == QLatin1String("zh") || language == QLatin1String("cmn") || language == QLatin1String("chi"))
        return {QStringLiteral("chi"), QStringLiteral("Tiếng Trung")};
    if (language == QLatin1String("vi") || language == QLatin1String("vie"))
        return {QStringLiteral("vie"), QStringLiteral("Thuyết minh")};
    if (language == QLatin1String("ja") || language == QLatin1String("jpn"))
        return {QStringLiteral("jpn"), QStringLiteral("Tiếng Nhật")};
    if (language == QLatin1String("en") || language == QLatin1String("eng"))
        return {QStringLiteral("eng"), QStringLiteral("Tiếng Anh")};
    return {language.isEmpty() ? QStringLiteral("und") : language,
            audio.name.isEmpty() ? QStringLiteral("Âm thanh") : audio.name};
}

}  // namespace kx
