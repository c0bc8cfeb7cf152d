// Pure rules of the watch screens: play sources from the catalogue, the quality menu, the
// remembered pick, decoding load and fall-backs, the start request and their texts.
#pragma once

#include "core/player/play_source.h"
#include "core/player/player_enums.h"
#include "core/player/variant_choice.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace kx {

struct AudioTrackInfo;
struct Episode;
struct MovieDetail;
struct PlayGrant;
struct PlayMirror;
struct PlaybackRequest;
struct PlaybackTarget;
struct PlayerVariantOption;
struct VariantOption;
struct VariantSelection;
enum class FrameRateMatch;

// The episode's sources with an id and a kind of exactly "mkv" or "hls", in its order.
QList<PlaySource> playSourcesOf(const Episode& episode);

// "auto" first, then every supported option in the selection's order.
QList<PlayerVariantOption> playerVariantOptions(const VariantSelection& selection);
// "HDR · 4K · 12 GB", "HLS · 1080p · 60 FPS · phụ đề chỉnh được".
QString variantOptionLabel(const VariantOption& option);

VariantChoice choiceForOption(const QString& menuId, const QList<PlaySource>& sources);
std::optional<bool> highFrameRatePreferenceAfter(const QString& menuId, const QList<PlaySource>& sources);

// Pixels per second weighted for HEVC and HDR; by bit rate without video facts.
double decodeDifficulty(const PlaySource& source);
std::optional<PlaySource> decodeFallbackSource(const PlaySource& current, const VariantSelection& selection);
std::optional<PlaySource> lighterSourceThan(const PlaySource& current, const VariantSelection& selection);
std::optional<PlaySource> errorFallbackSource(const PlaySource& current, const VariantSelection& selection);
bool needsServerPick(const VariantSelection& selection);

std::optional<Episode> nextEpisodeOf(const MovieDetail& detail, const QString& episodeId);

PlaybackRequest playbackRequestOf(const PlayGrant& grant, const PlaybackTarget& target,
                                  const QMap<QString, QString>& headers);

std::optional<AudioTrackInfo> preferredAudioTrackFor(const QList<AudioTrackInfo>& tracks,
                                                     AudioPreference preference);
std::optional<bool> matchFrameRateArg(FrameRateMatch setting);

bool isNetworkCode(const std::optional<QString>& code);
QString playFailedTitle(const QString& code);
QString mirrorSwitchedMessage(const PlayMirror& mirror);

}  // namespace kx
