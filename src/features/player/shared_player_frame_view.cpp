// What the shared player's frame shows: its form, the message and its actions, the
// controls and the seek row's time and preview.
#include "features/player/shared_player_frame.h"

#include "core/player/player_engine.h"
#include "core/player/skip_intro_rules.h"
#include "data/format.h"
#include "features/player/win_player_status_view.h"
#include "services/player/shared_player_controller.h"
#include "services/player/tu_luyen_bar_state.h"
#include "services/player/up_next_controller.h"
#include "ui/kiem_geometry.h"

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

// Widths that seekPreview passes to seekPreviewLeft, the first for a bare time label and the
// second for a box with a picture. The left edge it returns fits a preview drawn at these widths.
constexpr double previewLabelWidth = 56;
constexpr double previewThumbWidth = 144;

// The key is the word pressAction takes back when the button is pressed, so a key changed here has
// to change there too.
QVariantMap frameAction(const QString& key, const QString& label, bool primary) {
    return {{QStringLiteral("key"), key}, {QStringLiteral("label"), label}, {QStringLiteral("primary"), primary}};
}

}  // namespace

// ---------------------------------------------------------------- what shows

QString SharedPlayerFrameState::kind() const {
    // Four things must hold: a published view, the playing phase, an engine named by the view, and
    // m_engine, a QPointer that turns null when its engine is destroyed. If one is missing the
    // frame falls back to the message form, even in the playing phase.
    if (m_view && m_view->phase == SharedPhase::playing && m_view->engine && m_engine)
        return m_mini ? QStringLiteral("mini") : QStringLiteral("inline");
    return QStringLiteral("message");
}

// Inline, the text belongs to the overlay, so the checks run in the same order as in overlay(): a
// stop message wins over an error, and an expired link gives no text because spinner() covers it.
QString SharedPlayerFrameState::messageText() const {
    if (kind() == QStringLiteral("inline")) {
        const DesktopPlayerStatus& current = status();
        // What counts is that a stop message is present, not that it has words: an empty one still
        // stops the frame and gets the default sentence.
        if (current.stopMessage)
            return current.stopMessage->isEmpty() ? QStringLiteral("Đã dừng phát.") : *current.stopMessage;
        if (current.error && !current.error->linkExpired)
            return current.error->message;
        return {};
    }
    if (!m_view)
        return QStringLiteral("Đang mở phim…");
    // Turns a missing message into an empty one, so both cases take the phase's default text
    // below.
    const QString given = m_view->message.value_or(QString());
    switch (m_view->phase) {
    case SharedPhase::loading:
    // The playing phase gets here while no engine is attached yet, or in the mini form, so it
    // reads as still opening.
    case SharedPhase::playing:
        return QStringLiteral("Đang mở phim…");
    case SharedPhase::vip:
        return given.isEmpty() ? QStringLiteral("Cần gói VIP để xem phim") : given;
    case SharedPhase::failed:
        return given.isEmpty() ? QStringLiteral("Không phát được phim.") : given;
    case SharedPhase::stopped:
        return given.isEmpty() ? QStringLiteral("Tài khoản đang xem phim trên thiết bị khác nên phim đã dừng.") : given;
    }
    return {};
}

bool SharedPlayerFrameState::messageBusy() const {
    // The same cases in which messageText says the film is opening, limited to the message form.
    return kind() == QStringLiteral("message") &&
           (!m_view || m_view->phase == SharedPhase::loading || m_view->phase == SharedPhase::playing);
}

QVariantList SharedPlayerFrameState::messageActions() const {
    QVariantList actions;
    // The mini window offers no action buttons, whatever the phase or error.
    if (m_mini)
        return actions;
    if (kind() == QStringLiteral("inline")) {
        if (overlay() == QStringLiteral("error")) {
            actions.append(frameAction(QStringLiteral("reopen"), QStringLiteral("Thử lại"), true));
            // kind() answers "inline" only with a view set, which is why m_view is read here
            // without a check of its own.
            if (m_view->onSwitchSource)
                actions.append(frameAction(QStringLiteral("switchSource"), QStringLiteral("Đổi bản phát"), false));
        }
        return actions;
    }
    if (!m_view)
        return actions;
    switch (m_view->phase) {
    case SharedPhase::vip:
        // The offer depends on the view having a purchase action; without it the message stands
        // alone.
        if (m_view->onBuyVip)
            actions.append(frameAction(QStringLiteral("buyVip"), QStringLiteral("Mua VIP"), true));
        break;
    case SharedPhase::failed:
        if (m_view->canRetry)
            actions.append(frameAction(QStringLiteral("retry"), QStringLiteral("Thử lại"), true));
        break;
    case SharedPhase::stopped:
        // Shares the "retry" key with a failure, but does not ask canRetry: taking the playback
        // back is offered in each stopped case.
        actions.append(frameAction(QStringLiteral("retry"), QStringLiteral("Xem tiếp ở đây"), true));
        break;
    default:
        break;
    }
    return actions;
}

bool SharedPlayerFrameState::messageClosable() const {
    // Without a published view there is nothing to close yet.
    return m_view.has_value();
}

// Reads the engine from the view rather than m_engine, so the picture can be attached during
// loading, while kind() still says "message". The vip, failed and stopped phases give null even if
// the view still names an engine.
DesktopPlayerEngine* SharedPlayerFrameState::videoEngine() const {
    if (!m_view || (m_view->phase != SharedPhase::loading && m_view->phase != SharedPhase::playing))
        return nullptr;
    return m_view->engine;
}

QObject* SharedPlayerFrameState::videoEngineObject() const {
    return videoEngine();
}

QObject* SharedPlayerFrameState::engineObject() const {
    return m_engine.data();
}

DesktopPlayerEngine* SharedPlayerFrameState::engine() const {
    return m_engine.data();
}

QString SharedPlayerFrameState::overlay() const {
    const DesktopPlayerStatus& current = status();
    if (current.stopMessage)
        return QStringLiteral("stop");
    if (current.error && !current.error->linkExpired)
        return QStringLiteral("error");
    return QStringLiteral("controls");
}

// The hide timer's flag matters only while playing or buffering. In the other states, such as
// paused or opening, the controls stay up, and a seek drag holds them too.
bool SharedPlayerFrameState::controlsVisible() const {
    const PlayerState state = status().state;
    return m_controlsShown || (state != PlayerState::playing && state != PlayerState::buffering) ||
           m_dragFraction.has_value();
}

bool SharedPlayerFrameState::spinner() const {
    const DesktopPlayerStatus& current = status();
    return current.state == PlayerState::opening || current.state == PlayerState::buffering ||
           (current.error && current.error->linkExpired);
}

// Buffering counts as playing, so the button keeps offering pause through a stall instead of
// flickering to play.
bool SharedPlayerFrameState::playing() const {
    const PlayerState state = status().state;
    return state == PlayerState::playing || state == PlayerState::buffering;
}

bool SharedPlayerFrameState::showSkipIntro() const {
    const DesktopPlayerStatus& current = status();
    return skipIntroOffered(current, current.request ? current.request->skipIntroSec : 0);
}

QObject* SharedPlayerFrameState::upNextObject() const {
    return m_view ? m_view->upNext : nullptr;
}

bool SharedPlayerFrameState::upNextPending() const {
    return m_view && m_view->upNext && m_view->upNext->isPending();
}

QObject* SharedPlayerFrameState::tuLuyenObject() const {
    return m_tuLuyen;
}

bool SharedPlayerFrameState::showQuality() const {
    return m_view && !m_view->variants.isEmpty();
}

// Without a choice the first variant counts as selected. The id returned may be missing from the
// list: then qualityLabel shows the first variant and variantEntries marks none.
QString SharedPlayerFrameState::selectedVariantId() const {
    if (!m_view || m_view->variants.isEmpty())
        return {};
    return m_view->selectedVariantId.value_or(m_view->variants.first().id);
}

QString SharedPlayerFrameState::qualityLabel() const {
    if (!showQuality())
        return {};
    const QString id = selectedVariantId();
    for (const PlayerVariantOption& option : m_view->variants) {
        if (option.id == id)
            return sharedShortVariantLabel(option);
    }
    return sharedShortVariantLabel(m_view->variants.first());
}

QVariantList SharedPlayerFrameState::variantEntries() const {
    QVariantList entries;
    if (!showQuality())
        return entries;
    const QString id = selectedVariantId();
    for (const PlayerVariantOption& option : m_view->variants) {
        entries.append(QVariantMap{{QStringLiteral("id"), option.id},
                                   {QStringLiteral("label"), option.label},
                                   {QStringLiteral("selected"), option.id == id}});
    }
    return entries;
}

QString SharedPlayerFrameState::titleText() const {
    if (m_view && !m_view->title.isEmpty())
        return m_view->title;
    const std::optional<PlaybackRequest>& request = status().request;
    return request ? winPlayerTitle(*request) : QString();
}

QString SharedPlayerFrameState::timeText() const {
    const DesktopPlayerStatus& current = status();
    // During a drag the clock follows the finger, not the engine: a fraction of 0.25 in a 1200
    // second film shows 300 seconds.
    const double shown = m_dragFraction ? *m_dragFraction * current.durationSec : current.positionSec;
    return formatClock(shown) + QStringLiteral(" / ") + formatClock(current.durationSec);
}

double SharedPlayerFrameState::playedFraction() const {
    const DesktopPlayerStatus& current = status();
    // Written as a negation so that a NaN duration is refused as well as zero or a negative one.
    if (!(current.durationSec > 0))
        return 0;
    if (m_dragFraction)
        return *m_dragFraction;
    return std::clamp(current.positionSec / current.durationSec, 0.0, 1.0);
}

double SharedPlayerFrameState::positionSec() const {
    const double duration = durationSec();
    return duration > 0 ? std::clamp(status().positionSec, 0.0, duration) : 0.0;
}

// An infinite, NaN or non-positive duration becomes 0, and positionSec then answers 0 too, so the
// slider's range stays finite.
double SharedPlayerFrameState::durationSec() const {
    const double duration = status().durationSec;
    return std::isfinite(duration) && duration > 0 ? duration : 0.0;
}

double SharedPlayerFrameState::bufferedFraction() const {
    const DesktopPlayerStatus& current = status();
    return current.durationSec > 0 ? std::clamp(current.bufferedToSec / current.durationSec, 0.0, 1.0) : 0.0;
}

// Must use the same height as the kiemX call in seekPreview, as the two convert in opposite
// directions.
double SharedPlayerFrameState::seekFractionAt(double x, double width) const {
    return kiemFraction(x, width, seekBarTimelineHeight);
}

QVariantMap SharedPlayerFrameState::seekPreview() const {
    const double duration = status().durationSec;
    const double width = m_seekBarWidth;
    // A drag wins over the hovering mouse. Its fraction is turned into an x on the bar, so both
    // cases continue from a point in the same coordinates.
    const std::optional<double> previewX =
        m_dragFraction ? std::optional<double>(kiemX(*m_dragFraction, width, seekBarTimelineHeight)) : m_hoverX;
    if (!previewX || !(duration > 0) || !(width > 0))
        return {{QStringLiteral("visible"), false}};
    // The x goes through the bar's own geometry into a fraction, then is scaled to the full width,
    // as the point under the pointer is not simply x / width of the film.
    const qint64 timeUs = seekPreviewTime(width, duration, seekFractionAt(*previewX, width) * width);
    // The integer division drops what lies below a millisecond: 61,234,567 µs becomes 61,234 ms,
    // then 61.234 seconds.
    const QString label = formatClock(double(timeUs / 1000) / 1000.0);
    const std::optional<ThumbnailCue> cue = thumbnailCueAt(m_cues, timeUs);
    if (!cue) {
        return {{QStringLiteral("visible"), true},
                {QStringLiteral("thumb"), false},
                {QStringLiteral("left"), seekPreviewLeft(width, *previewX, previewLabelWidth)},
                {QStringLiteral("label"), label}};
    }
    // A cue may name an image without a tile. Sizes that are not above zero are replaced below by
    // 160 by 90, so the preview has an area to show.
    const ThumbnailTile tile = cue->tile.value_or(ThumbnailTile{});
    return {
        {QStringLiteral("visible"), true},
        {QStringLiteral("thumb"), true},
        {QStringLiteral("left"), seekPreviewLeft(width, *previewX, previewThumbWidth)},
        {QStringLiteral("label"), label},
        {QStringLiteral("image"), cue->image},
        {QStringLiteral("tileX"), tile.x},
        {QStringLiteral("tileY"), tile.y},
        {QStringLiteral("tileWidth"), tile.width > 0 ? tile.width : 160},
        {QStringLiteral("tileHeight"), tile.height > 0 ? tile.height : 90},
    };
}

}  // namespace kx
