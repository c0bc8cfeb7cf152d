/*
 * Ranks, matches, filters and names audio tracks, all from the fields the player reports. Codec,
 * language and title pass through normalizedTrackText before they are compared, so case, outer
 * spaces and the difference between missing and empty text don't count. The voice-over test comes
 * first in both scoring and naming, and it also splits the candidates when an earlier pick is
 * matched to a new list. The functions keep no state between calls and return copies of tracks,
 * not references into the list.
 */
#include "core/player/audio_track_rules.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace kx {

namespace {

QString normalizedTrackText(const std::optional<QString>& text) {
    return text ? text->trimmed().toLower() : QString();
}

bool isAudioCodecEac3(const QString& codec) {
    return codec == QLatin1String("eac3") || codec == QLatin1String("e-ac-3");
}

// True for an empty text too, so the callers check the length as well.
bool hasLettersOnly(const QString& text) {
    for (const QChar c : text) {
        if (!c.isLetter())
            return false;
    }
    return true;
}

// A two-letter code such as "ja" marks a declared track. Because isEmbeddedTrack asks for three
// letters, no track can be both.
bool isDeclaredTrack(const AudioTrackInfo& track) {
    const QString language = normalizedTrackText(track.language);
    return language.size() == 2 && hasLettersOnly(language);
}

// The title must be missing or blank: "jpn" without a title counts, "jpn" titled "Commentary"
// doesn't. "und", the code for an undetermined language, is left out because it can't be said to
// repeat any declared language.
bool isEmbeddedTrack(const AudioTrackInfo& track) {
    const QString language = normalizedTrackText(track.language);
    return normalizedTrackText(track.title).isEmpty() && language.size() == 3 && hasLettersOnly(language) &&
           language != QLatin1String("und");
}

// The id and the default flag are left out, so a track can be recognised in a list that numbers
// its tracks differently. An unknown channel count equals only another unknown one.
bool isSameAudioTrack(const AudioTrackInfo& a, const AudioTrackInfo& b) {
    return normalizedTrackText(a.codec) == normalizedTrackText(b.codec) && a.channels == b.channels &&
           normalizedTrackText(a.language) == normalizedTrackText(b.language) &&
           normalizedTrackText(a.title) == normalizedTrackText(b.title);
}

// A title that names nothing but a format ("DDP 5.1", "AAC Stereo").
bool namesOnlyAudioFormat(const QString& title) {
    // The whole title must be made of these pieces: "DDP 5.1" matches as "ddp", a space, "5", "."
    // and "1", while "English 5.1" fails at its first letter. An empty title doesn't match, so the
    // caller tests for that itself.
    static const QRegularExpression pattern(
        QStringLiteral("^(ddp|dd\\+?|e-?ac-?3|ac-?3|aac|flac|opus|dts|truehd|atmos|stereo|mono|[0-9.\\s]|kênh|ch)+$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(title).hasMatch();
}

// Expects a trimmed, lowered code, and takes two-letter and three-letter forms alike. Any other
// code gives none, which lets audioTrackName go on to the title.
std::optional<QString> languageNameOf(const QString& language) {
    if (language == QLatin1String("zh") || language == QLatin1String("chi") || language == QLatin1String("zho"))
        return QStringLiteral("Tiếng Trung");
    if (language == QLatin1String("ja") || language == QLatin1String("jpn"))
        return QStringLiteral("Tiếng Nhật");
    if (language == QLatin1String("en") || language == QLatin1String("eng"))
        return QStringLiteral("Tiếng Anh");
    if (language == QLatin1String("ko") || language == QLatin1String("kor"))
        return QStringLiteral("Tiếng Hàn");
    if (language == QLatin1String("vi") || language == QLatin1String("vie"))
        return QStringLiteral("Tiếng Việt");
    return std::nullopt;
}

std::optional<QString> languageNameOfTitle(const QString& title) {
    if (title == QLatin1String("china") || title == QLatin1String("chinese"))
        return QStringLiteral("Tiếng Trung");
    if (title == QLatin1String("japan") || title == QLatin1String("japanese"))
        return QStringLiteral("Tiếng Nhật");
    if (title == QLatin1String("english"))
        return QStringLiteral("Tiếng Anh");
    if (title == QLatin1String("korean"))
        return QStringLiteral("Tiếng Hàn");
    return std::nullopt;
}

// The language code outranks the title, so a "jpn" track titled "Commentary" is named "Tiếng
// Nhật". The viewer sees the title itself only when neither the code nor the title gives a known
// language.
QString audioTrackName(const AudioTrackInfo& track, int position) {
    if (isVoiceOverTrack(track))
        return QStringLiteral("Thuyết minh");
    if (std::optional<QString> name = languageNameOf(normalizedTrackText(track.language)))
        return *name;
    if (std::optional<QString> name = languageNameOfTitle(normalizedTrackText(track.title)))
        return *name;
    const QString title = track.title ? track.title->trimmed() : QString();
    const QString numbered = QStringLiteral("Luồng ") + QString::number(position);
    // A format-only title would say the same thing twice, since audioTrackLabel adds the format
    // after the name; the track's number is shown instead.
    if (title.isEmpty() || namesOnlyAudioFormat(title))
        return numbered;
    return title;
}

QString audioCodecWord(const QString& codec) {
    if (isAudioCodecEac3(codec))
        return QStringLiteral("DDP");
    if (codec == QLatin1String("ac3"))
        return QStringLiteral("AC3");
    if (codec == QLatin1String("aac"))
        return QStringLiteral("AAC");
    if (codec == QLatin1String("flac"))
        return QStringLiteral("FLAC");
    if (codec == QLatin1String("opus"))
        return QStringLiteral("Opus");
    if (codec == QLatin1String("truehd"))
        return QStringLiteral("TrueHD");
    if (codec == QLatin1String("dts"))
        return QStringLiteral("DTS");
    if (codec == QLatin1String("mp3"))
        return QStringLiteral("MP3");
    // An unlisted codec is shown in capitals, "vorbis" as "VORBIS". A missing codec arrives as
    // empty text and stays empty, and audioFormatLabel drops it.
    return codec.toUpper();
}

QString audioChannelsWord(const std::optional<qint64>& channels) {
    if (!channels)
        return QString();
    // From 3 channels on, the named layouts count one channel as the bass channel, so 6 becomes
    // "5.1" and 8 becomes "7.1". Counts without a case keep their number: 4 gives "4 kênh".
    switch (*channels) {
        case 1:
            return QStringLiteral("1.0");
        case 2:
            return QStringLiteral("2.0");
        case 3:
            return QStringLiteral("2.1");
        case 6:
            return QStringLiteral("5.1");
        case 7:
            return QStringLiteral("6.1");
        case 8:
            return QStringLiteral("7.1");
        default:
            return QString::number(*channels) + QStringLiteral(" kênh");
    }
}

QString audioTrackTextOrNull(const std::optional<QString>& text) {
    return text ? *text : QStringLiteral("null");
}

}  // namespace

// Texts are printed as they are, not normalised, so an empty title shows as nothing between the
// commas and a missing one as "null". The default flag isn't printed.
QString AudioTrackInfo::toString() const {
    const QString channelText = channels ? QString::number(*channels) : QStringLiteral("null");
    return QStringLiteral("AudioTrackInfo(") + id + QStringLiteral(", ") + audioTrackTextOrNull(title) +
           QStringLiteral(", ") + audioTrackTextOrNull(language) + QStringLiteral(", ") + audioTrackTextOrNull(codec) +
           QStringLiteral(", ") + channelText + QLatin1Char(')');
}

// The title is tried before the language, so a track titled "Thuyết minh" counts even when its
// code is "jpn". The phrase may stand anywhere in the title, but the names of the language must be
// the whole title.
bool isVoiceOverTrack(const AudioTrackInfo& track) {
    const QString title = normalizedTrackText(track.title);
    if (title.contains(QStringLiteral("thuyết minh")) || title.contains(QLatin1String("thuyet minh")))
        return true;
    if (title == QLatin1String("vietnamese") || title == QLatin1String("vietnam") ||
        title == QStringLiteral("tiếng việt") || title == QLatin1String("tieng viet"))
        return true;
    const QString language = normalizedTrackText(track.language);
    return language == QLatin1String("vi") || language == QLatin1String("vie");
}

int audioTrackScore(const AudioTrackInfo& track) {
    // Zero is below every other score, so a voice-over is picked by default only when the list has
    // nothing else.
    if (isVoiceOverTrack(track))
        return 0;
    const QString codec = normalizedTrackText(track.codec);
    if (isAudioCodecEac3(codec))
        return 500;
    if (codec == QLatin1String("ac3"))
        return 400;
    // An AAC track with an unknown channel count is taken as stereo and scores 200.
    if (codec == QLatin1String("aac"))
        return track.channels.value_or(2) >= 6 ? 300 : 200;
    return 100;
}

// The codec score decides before the channels: E-AC-3 with 2 channels (500) beats AC-3 with 6
// (400). Channels matter only between equal scores, and the default flag only when those are equal
// too.
std::optional<AudioTrackInfo> pickPreferredAudioTrack(const QList<AudioTrackInfo>& tracks) {
    std::optional<AudioTrackInfo> best;
    for (const AudioTrackInfo& track : tracks) {
        // The first track is taken whatever its score, so a list that isn't empty always gives a
        // result, even one of voice-overs alone.
        if (!best) {
            best = track;
            continue;
        }
        const int score = audioTrackScore(track);
        const int bestScore = audioTrackScore(*best);
        // An unknown channel count ranks below any known positive one.
        const qint64 channels = track.channels.value_or(0);
        const qint64 bestChannels = best->channels.value_or(0);
        const bool better = score != bestScore         ? score > bestScore
                            : channels != bestChannels ? channels > bestChannels
                                                       : track.isDefault && !best->isDefault;
        if (better)
            best = track;
    }
    return best;
}

// Tries the strongest evidence first: equal properties, then the same id, then the best score. The
// id comes second because another list may give the same id to a different track.
std::optional<AudioTrackInfo> matchAudioTrack(const QList<AudioTrackInfo>& tracks, const AudioTrackInfo& previous) {
    for (const AudioTrackInfo& track : tracks) {
        if (isSameAudioTrack(track, previous))
            return track;
    }
    const bool voiceOver = isVoiceOverTrack(previous);
    // Keeping to one kind stops an equal id from switching the viewer between voice-over and
    // original sound. When the new list has no track of that kind the result is none, even though
    // the list has tracks.
    QList<AudioTrackInfo> sameKind;
    for (const AudioTrackInfo& track : tracks) {
        if (isVoiceOverTrack(track) == voiceOver)
            sameKind.append(track);
    }
    for (const AudioTrackInfo& track : sameKind) {
        if (track.id == previous.id)
            return track;
    }
    return pickPreferredAudioTrack(sameKind);
}

// From "ja", an untitled "jpn" and "und" it keeps "ja" and "und". Tracks are dropped only when a
// declared one exists, and declared tracks always stay, so the filter never empties a list.
QList<AudioTrackInfo> dropEmbeddedDuplicateTracks(const QList<AudioTrackInfo>& tracks) {
    const bool anyDeclared = std::any_of(tracks.begin(), tracks.end(), isDeclaredTrack);
    const bool anyEmbedded = std::any_of(tracks.begin(), tracks.end(), isEmbeddedTrack);
    if (!anyDeclared || !anyEmbedded)
        return tracks;
    QList<AudioTrackInfo> kept;
    for (const AudioTrackInfo& track : tracks) {
        if (!isEmbeddedTrack(track))
            kept.append(track);
    }
    return kept;
}

std::optional<AudioTrackInfo> nextAudioTrack(const QList<AudioTrackInfo>& tracks,
                                             const std::optional<QString>& currentId) {
    if (tracks.isEmpty())
        return std::nullopt;
    // Without a current id the loop doesn't run and the first track is returned. The remainder
    // wraps the end round: in a list of 3, index 2 leads to (2 + 1) % 3 = 0. A single track leads
    // back to itself.
    for (qsizetype i = 0; currentId && i < tracks.size(); ++i) {
        if (tracks[i].id == *currentId)
            return tracks[(i + 1) % tracks.size()];
    }
    return tracks.first();
}

// A track in "eng" with codec "flac" and 2 channels gives "Tiếng Anh · FLAC 2.0". When nothing is
// known of the format, the separator is left out too.
QString audioTrackLabel(const AudioTrackInfo& track, int position) {
    const QString name = audioTrackName(track, position);
    const QString format = audioFormatLabel(track);
    return format.isEmpty() ? name : name + QStringLiteral(" · ") + format;
}

QString audioFormatLabel(const AudioTrackInfo& track) {
    QStringList words;
    words << audioCodecWord(normalizedTrackText(track.codec)) << audioChannelsWord(track.channels);
    if (normalizedTrackText(track.title).contains(QLatin1String("atmos")))
        words << QStringLiteral("Atmos");
    // Unknown parts are empty texts; removing them before the join avoids stray spaces, so 6
    // channels without a codec give just "5.1".
    words.removeAll(QString());
    return words.join(QLatin1Char(' '));
}

}  // namespace kx
