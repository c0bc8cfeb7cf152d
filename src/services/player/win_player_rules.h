// The desktop player's key and speed rules: what a key does to the position, the volume
// and the subtitle style, and the labels those changes show.
#pragma once

#include "core/player/subtitle_style.h"

#include <QString>
#include <QVariantList>

#include <optional>

namespace kx {

// Arrow left/right: ∓10; J/L: ∓ the gesture step; none for other keys.
std::optional<double> seekDeltaForKey(int key, int seekStepSec);

// What an arrow of the remote does in the player. Controls hidden: left and right seek
// 10 s, up and down bring the controls; a held key's repeats do nothing there (one press,
// one seek). Controls shown: every arrow moves among the controls, repeats too, and none
// seeks (the seek buttons and the seek bar do, on OK).
enum class RemoteArrowAction { seekBack, seekForward, showControls, moveFocus, nothing };
RemoteArrowAction remoteArrowAction(int key, bool controlsShown, bool autoRepeat);
// Home: 0; End: the duration less 1 s (0 for 1 s or less), none without a duration.
std::optional<double> seekTargetForKey(int key, double durationSec);
// Arrow up +1, arrow down −1.
std::optional<int> volumeStepsForKey(int key);
// volume + 5 × steps within 0..100.
double volumeAfterSteps(int steps, double volume);
// "[" / "]": offset ∓0.1 s; "=", "+": size +2; "-": size −2 (numpad keys alike). Normalised;
// a value already at its limit gives the normalised input back.
std::optional<SubtitleStyle> subtitleStyleForShortcut(const SubtitleStyle& style, int key);
// "Lệch phụ đề +0,3 giây", "Lệch phụ đề −0,25 giây", "Cỡ chữ 74".
QString subtitleShortcutLabel(int key, const SubtitleStyle& style);
// The shortcut list shown on the fullscreen button's second tooltip.
QString winPlayerHintText(int seekStepSec);

// The speed list's rates, {value, label} as "1x", "1,25x"; the rate of an index (none
// outside the list) and the index of a rate (0 for one not in it).
QVariantList winPlayerSpeedEntries();
std::optional<double> winPlayerRateAt(int index);
int winPlayerSpeedIndex(double rate);

}  // namespace kx
