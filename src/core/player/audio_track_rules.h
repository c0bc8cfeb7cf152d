// Rules over a stream's audio tracks: which are container duplicates, which is the
// Vietnamese voice-over, which is best by default, which one of a new list stands for the
// viewer's earlier pick, which comes next when cycling, and how a track is labelled.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace kx {

struct AudioTrackInfo {
    QString id;  // the player's track id
    std::optional<QString> title;
    std::optional<QString> language;  // language code
    std::optional<QString> codec;     // as the player reports it
    std::optional<qint64> channels;
    bool isDefault = false;  // the stream's default track

    // "AudioTrackInfo(<id>, <title>, <language>, <codec>, <channels>)", "null" for none.
    QString toString() const;

    bool operator==(const AudioTrackInfo&) const = default;
};

// Titled "thuyết minh" (or a name of Vietnamese), else in language "vi" or "vie".
bool isVoiceOverTrack(const AudioTrackInfo& track);
// 0 for a voice-over; by codec: E-AC-3 500, AC-3 400, AAC with 6 channels or more 300,
// AAC 200, anything else 100.
int audioTrackScore(const AudioTrackInfo& track);
// The highest score, then the most channels, then a default track; the earlier track on a
// full tie. None for an empty list.
std::optional<AudioTrackInfo> pickPreferredAudioTrack(const QList<AudioTrackInfo>& tracks);
// The track that stands for `previous` in a new list: the same codec, channels, language
// and title; else, among the tracks that are a voice-over exactly when `previous` was,
// the one with its id, else the best of them.
std::optional<AudioTrackInfo> matchAudioTrack(const QList<AudioTrackInfo>& tracks, const AudioTrackInfo& previous);
// Drops the untitled tracks with three-letter codes that the container repeats, but only
// when the list also has tracks with two-letter codes.
QList<AudioTrackInfo> dropEmbeddedDuplicateTracks(const QList<AudioTrackInfo>& tracks);
// The track after the current one, wrapping round; the first when the id is not listed.
std::optional<AudioTrackInfo> nextAudioTrack(const QList<AudioTrackInfo>& tracks,
                                             const std::optional<QString>& currentId);
// "Tiếng Nhật · AAC 5.1", "Luồng 2 · DDP 5.1", "Thuyết minh"; `position` counts from 1.
QString audioTrackLabel(const AudioTrackInfo& track, int position);
// Codec, channel layout and "Atmos", as far as known ("DDP 5.1 Atmos").
QString audioFormatLabel(const AudioTrackInfo& track);

}  // namespace kx
