// Audio tracks: voice-over detection, the default pick, matching an earlier pick in a new
// list, container duplicates, cycling and labels.
#include "core/player/audio_track_rules.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace kx;

namespace {

// Plain text form of one track for the tables. Trailing fields can be left out of a row because
// each has a default, but the order is fixed: {"1", nullptr, "en"} needs the nullptr to reach the
// language. A null pointer or empty optional means the value is absent.
struct TrackRow {
    const char* id;
    const char* title = nullptr;
    const char* language = nullptr;
    const char* codec = nullptr;
    std::optional<qint64> channels;
    bool isDefault = false;
};

// Null becomes an absent value, while blank text such as "   " stays a present title, so the
// tables can test the two cases apart.
std::optional<QString> textOrNone(const char* text) {
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

// Fills AudioTrackInfo by position, so this order must follow that struct's field order; two
// swapped text fields would still compile.
AudioTrackInfo trackOf(const TrackRow& row) {
    return {QString::fromUtf8(row.id), textOrNone(row.title), textOrNone(row.language),
            textOrNone(row.codec),     row.channels,          row.isDefault};
}

QList<AudioTrackInfo> tracksOf(std::initializer_list<TrackRow> rows) {
    QList<AudioTrackInfo> tracks;
    for (const TrackRow& row : rows)
        tracks.append(trackOf(row));
    return tracks;
}

// Turns a missing track into readable text, so a failed comparison prints an id or "(none)". No
// row may use "(none)" as its id.
QString idOf(const std::optional<AudioTrackInfo>& track) {
    return track ? track->id : QStringLiteral("(none)");
}

// Keeps the list's order and repeats, so comparing the result checks order as well as content.
QStringList idsOf(const QList<AudioTrackInfo>& tracks) {
    QStringList ids;
    for (const AudioTrackInfo& track : tracks)
        ids << track.id;
    return ids;
}

TEST(AudioTrackRules, VoiceOverAndScore) {
    struct ScoreCase {
        TrackRow track;
        bool voiceOver;
        int score;
    };
    // A voice-over scores 0 whatever its codec: the first row has E-AC-3 with 6 channels and still
    // gets 0. Otherwise E-AC-3 gives 500, AC-3 400, AAC 300 from 6 channels and 200 with 2, and
    // the rest 100. "THUYET MINH" matches without accents and with text after it, but "Vietnamese"
    // with "dub" added does not match. Language and codec are compared without regard to case or
    // outer spaces.
    const ScoreCase cases[] = {
        {{"1", "Thuyết Minh", "jpn", "eac3", 6}, true, 0},
        {{"1", "  THUYET MINH (giọng nam)  "}, true, 0},
        {{"1", "Tiếng Việt"}, true, 0},
        {{"1", "Vietnamese", nullptr, "eac3"}, true, 0},
        {{"1", "Vietnamese dub"}, false, 100},
        {{"1", nullptr, " VIE "}, true, 0},
        {{"1", nullptr, "vi", "aac", 2}, true, 0},
        {{"1", nullptr, "en", "E-AC-3", 6}, false, 500},
        {{"1", nullptr, "en", " eac3 "}, false, 500},
        {{"1", nullptr, "en", "ac3", 6}, false, 400},
        {{"1", nullptr, "ja", "aac", 6}, false, 300},
        {{"1", nullptr, "ja", "aac", 8}, false, 300},
        {{"1", nullptr, "ja", "aac", 2}, false, 200},
        {{"1", nullptr, "ja", "aac"}, false, 200},  // an unknown count counts as 2
        {{"1", nullptr, "ja", "opus", 6}, false, 100},
        {{"1"}, false, 100},
    };
    for (const ScoreCase& c : cases) {
        const AudioTrackInfo track = trackOf(c.track);
        // Nearly every row has id "1", so the whole track is printed to show which row failed.
        EXPECT_EQ(isVoiceOverTrack(track), c.voiceOver) << track.toString().toStdString();
        EXPECT_EQ(audioTrackScore(track), c.score) << track.toString().toStdString();
    }
}

TEST(AudioTrackRules, PicksTheBestTrack) {
    struct PickCase {
        const char* name;
        QList<AudioTrackInfo> tracks;
        // Null means that no track may be picked.
        const char* picked;
    };
    // Score decides first, then channels, then the default flag, then list order. In the AC-3 row
    // both score 400, so 6 channels beat the default track's 2. An unknown channel count is 0
    // here, unlike in the score: Opus without a count loses to FLAC with 1, which it would not if
    // it counted as 2. When both tracks are voice-overs they tie at 0, and 6 channels win over 2.
    const PickCase cases[] = {
        {"E-AC-3 over the voice-over",
         tracksOf({{"vo", "Thuyết minh", "vi", "aac", 2}, {"en", nullptr, "en", "eac3", 6}}), "en"},
        {"the default breaks a tie", tracksOf({{"a", nullptr, "ja", "aac", 2}, {"b", nullptr, "ja", "aac", 2, true}}),
         "b"},
        {"otherwise the first stays", tracksOf({{"a", nullptr, "ja", "aac", 2}, {"b", nullptr, "ja", "aac", 2}}), "a"},
        {"more channels before the default",
         tracksOf({{"a", nullptr, "ja", "ac3", 2, true}, {"b", nullptr, "ja", "ac3", 6}}), "b"},
        {"an unknown count counts as none", tracksOf({{"a", nullptr, "ja", "opus"}, {"b", nullptr, "ja", "flac", 1}}),
         "b"},
        {"a voice-over only when all are",
         tracksOf({{"a", "Thuyết minh", nullptr, "aac", 2}, {"b", nullptr, "vie", "eac3", 6}}), "b"},
        {"empty", {}, nullptr},
    };
    for (const PickCase& c : cases)
        EXPECT_EQ(idOf(pickPreferredAudioTrack(c.tracks)),
                  c.picked ? QString::fromUtf8(c.picked) : QStringLiteral("(none)"))
            << c.name;
}

TEST(AudioTrackRules, MatchesTheEarlierPickInANewList) {
    struct MatchCase {
        const char* name;
        QList<AudioTrackInfo> tracks;
        // The track chosen from an earlier list; its id may be gone or belong to another track
        // now.
        TrackRow previous;
        const char* matched;
    };
    // An equal description wins first, ignoring case and outer spaces, even over a track with a
    // higher score. Then the same id counts if both tracks are voice-overs or both are not: id 2
    // is kept at score 400 although track 1 scores 500. Failing that, the best track of the same
    // kind is taken: id 1 is now a voice-over, so track 3 (AC-3, 400) beats track 2 (AAC, 200). A
    // lost voice-over is not replaced by an ordinary track.
    const MatchCase cases[] = {
        {"same description under another id",
         tracksOf({{"1", nullptr, "en", "eac3", 6}, {"2", " Japanese ", "JA", "AAC", 2}}),
         {"7", "japanese", "ja", "aac", 2},
         "2"},
        {"a voice-over under another id and codec",
         tracksOf({{"1", nullptr, "en", "eac3", 6}, {"2", "Thuyết minh", "vi", "ac3", 6}}),
         {"5", "Thuyết minh", "vi", "aac", 2},
         "2"},
        {"the same id among tracks of the same kind",
         tracksOf({{"1", nullptr, "en", "eac3", 6}, {"2", nullptr, "ja", "ac3", 6}}),
         {"2", nullptr, "ja", "aac", 2},
         "2"},
        {"an id held by a voice-over does not count",
         tracksOf(
             {{"1", "Thuyết minh", "vi", "aac", 2}, {"2", nullptr, "ja", "aac", 2}, {"3", nullptr, "en", "ac3", 6}}),
         {"1", nullptr, "ko", "aac", 2},
         "3"},
        {"no voice-over left: none",
         tracksOf({{"1", nullptr, "en", "eac3", 6}}),
         {"9", "Thuyết minh", "vi", "aac", 2},
         nullptr},
        {"empty list", {}, {"1", nullptr, "en", "eac3", 6}, nullptr},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(idOf(matchAudioTrack(c.tracks, trackOf(c.previous))),
                  c.matched ? QString::fromUtf8(c.matched) : QStringLiteral("(none)"))
            << c.name;
}

TEST(AudioTrackRules, DropsContainerDuplicatesOnlyBesideDeclaredTracks) {
    struct DuplicateCase {
        const char* name;
        QList<AudioTrackInfo> tracks;
        // Expected ids in list order.
        QStringList kept;
    };
    // An untitled track with a three-letter language goes once the list also holds a declared one,
    // such as "en". The languages need not agree: " JPN " is dropped beside "en" with no "ja"
    // present. Position does not matter either, as the "jpn" ahead of "ja" goes too. A track with
    // neither title nor language stays, and a list of three-letter tracks alone is left whole.
    const DuplicateCase cases[] = {
        {"declared and embedded",
         tracksOf({{"1", "English", "en"}, {"2", nullptr, "ja"}, {"3", nullptr, "eng"}, {"4", nullptr, "jpn"}}),
         {QStringLiteral("1"), QStringLiteral("2")}},
        {"embedded alone",
         tracksOf({{"1", nullptr, "eng"}, {"2", nullptr, "jpn"}}),
         {QStringLiteral("1"), QStringLiteral("2")}},
        {"und is never dropped",
         tracksOf({{"1", nullptr, "en"}, {"2", nullptr, "und"}, {"3", nullptr, " JPN "}}),
         {QStringLiteral("1"), QStringLiteral("2")}},
        {"a titled three-letter track stays",
         tracksOf({{"1", nullptr, "en"}, {"2", "Commentary", "eng"}}),
         {QStringLiteral("1"), QStringLiteral("2")}},
        {"order kept",
         tracksOf({{"1", nullptr, "jpn"}, {"2", nullptr, "ja"}, {"3", nullptr}, {"4", nullptr, "en"}}),
         {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}},
        {"empty", {}, {}},
    };
    for (const DuplicateCase& c : cases)
        EXPECT_EQ(idsOf(dropEmbeddedDuplicateTracks(c.tracks)), c.kept) << c.name;
}

TEST(AudioTrackRules, CyclesThroughTheList) {
    const QList<AudioTrackInfo> tracks = tracksOf({{"a"}, {"b"}, {"c"}});
    EXPECT_EQ(idOf(nextAudioTrack(tracks, QStringLiteral("a"))), QStringLiteral("b"));
    EXPECT_EQ(idOf(nextAudioTrack(tracks, QStringLiteral("c"))), QStringLiteral("a"));
    // An id that is not in the list, or no current id at all, starts again at the first track.
    EXPECT_EQ(idOf(nextAudioTrack(tracks, QStringLiteral("zz"))), QStringLiteral("a"));
    EXPECT_EQ(idOf(nextAudioTrack(tracks, std::nullopt)), QStringLiteral("a"));
    EXPECT_EQ(idOf(nextAudioTrack({}, QStringLiteral("a"))), QStringLiteral("(none)"));
}

TEST(AudioTrackRules, Labels) {
    struct LabelCase {
        TrackRow track;
        // The number shown after "Luồng" when neither title nor language gives a name.
        int position;
        const char* label;
    };
    // The name comes from the title or language, then codec and channels follow. Channels 3, 6, 7
    // and 8 read as one less plus ".1" (6 gives 5.1), 1 and 2 as "1.0" and "2.0", and 4 as "4
    // kênh". A title of technical words alone, like "AAC Stereo", is no name, so the position is
    // used, though "Atmos" is carried over. An unlisted codec is shown in capitals, and a missing
    // one leaves just the channels.
    const LabelCase cases[] = {
        {{"1", nullptr, "jpn", "aac", 6}, 1, "Tiếng Nhật · AAC 5.1"},
        {{"2", "DDP 5.1", nullptr, "eac3", 6}, 2, "Luồng 2 · DDP 5.1"},
        {{"3"}, 3, "Luồng 3"},
        {{"1", "Thuyết minh", "jpn", "aac", 2}, 1, "Thuyết minh · AAC 2.0"},
        {{"1", nullptr, "vie"}, 1, "Thuyết minh"},
        {{"1", "Chinese", "und", "flac", 2}, 1, "Tiếng Trung · FLAC 2.0"},
        {{"1", "Korean", nullptr, "opus", 1}, 1, "Tiếng Hàn · Opus 1.0"},
        {{"1", nullptr, "zho", "truehd", 8}, 1, "Tiếng Trung · TrueHD 7.1"},
        {{"1", nullptr, "en", "dts", 7}, 1, "Tiếng Anh · DTS 6.1"},
        {{"1", nullptr, "ko", "mp3", 3}, 1, "Tiếng Hàn · MP3 2.1"},
        {{"1", nullptr, "en", "vorbis", 4}, 1, "Tiếng Anh · VORBIS 4 kênh"},
        {{"4", "  TrueHD Atmos 7.1  ", nullptr, "truehd", 8}, 4, "Luồng 4 · TrueHD 7.1 Atmos"},
        {{"5", "AAC Stereo", nullptr, "aac", 2}, 5, "Luồng 5 · AAC 2.0"},
        {{"6", "2 kênh", nullptr}, 6, "Luồng 6"},
        {{"7", "  Bình luận  ", "fr", "ac3", 2}, 7, "Bình luận · AC3 2.0"},
        {{"8", "   "}, 8, "Luồng 8"},
        {{"9", nullptr, nullptr, nullptr, 6}, 9, "Luồng 9 · 5.1"},
    };
    for (const LabelCase& c : cases)
        EXPECT_EQ(audioTrackLabel(trackOf(c.track), c.position), QString::fromUtf8(c.label)) << c.label;
    // Pins the text used in failure messages: an absent field prints as "null", and the default
    // flag is left out.
    EXPECT_EQ(trackOf({"3", "DDP", nullptr, "eac3", 6}).toString(),
              QStringLiteral("AudioTrackInfo(3, DDP, null, eac3, 6)"));
}

}  // namespace
