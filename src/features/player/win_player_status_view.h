// What the desktop player shows of the engine's status and the request: the title and
// source lines, the centre status or card, and the entries of its drop-down lists.
#pragma once

#include "core/player/desktop_player_status.h"
#include "core/player/playback_request.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace kx {

// "Title · Episode", leaving out what is empty.
QString winPlayerTitle(const PlaybackRequest& request);
// The kind of source, the video output and the audio track; offline copies say so.
QString winPlayerSourceLine(bool offline, const PlaybackRequest& request, const DesktopPlayerStatus& status);
// Playing, also while it buffers.
bool winPlayerPlaying(const DesktopPlayerStatus& status);
// "stop", "linkExpired", "error", "opening", "buffering" or "none".
QString winPlayerOverlayKind(const DesktopPlayerStatus& status);
QString winPlayerOverlayText(const DesktopPlayerStatus& status);
// The centre card's buttons ({key, label, primary}); "switch" only where it can switch.
QVariantList winPlayerOverlayButtons(const DesktopPlayerStatus& status, bool canSwitch);
// The centre play button shows with the controls unless something else is in the middle.
bool winPlayerShowsCenterPlay(const DesktopPlayerStatus& status, bool controlsShown, bool panelOver);
// The cultivation bar stays but for a stop or an error that is not an expired link.
bool winPlayerShowsTuLuyen(const DesktopPlayerStatus& status);

// {value, label}; a selection not among the entries shows the first one.
QVariantList winPlayerQualityEntries(const QList<PlayerVariantOption>& variants);
int winPlayerQualityIndex(const QList<PlayerVariantOption>& variants, const std::optional<QString>& selectedId);
QVariantList winPlayerAudioEntries(const DesktopPlayerStatus& status);
int winPlayerAudioIndex(const DesktopPlayerStatus& status);

}  // namespace kx
