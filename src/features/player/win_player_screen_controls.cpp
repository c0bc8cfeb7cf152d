// What the desktop player's controls, panels and seek row do and show.
#include "services/player/win_player_screen.h"

#include "core/netquality/net_advice.h"
#include "core/player/player_engine.h"
#include "core/player/skip_intro_rules.h"
#include "data/format.h"
#include "services/player/win_player_calls.h"
#include "features/player/win_player_status_view.h"

#include <algorithm>
#include <cmath>

namespace kx {

// ---------------------------------------------------------------- controls

void WinPlayerScreen::playOrPause() {
    // Without an engine the call is skipped, but the controls are still poked, so the press counts
    // as activity either way.
    if (m_engine)
        runWinPlayerCall(m_engine->playOrPause());
    poke();
}

void WinPlayerScreen::playNext() {
    // The bar menu closes first, and it closes even when no onNext is set.
    closeBarMenu();
    if (m_args.onNext)
        m_args.onNext();
}

// One tap does one thing, tried in order: close the bar menu, close the network panel, bring back
// hidden controls in the phone layout, and only then play or pause. A tap that closes something
// therefore leaves playback as it was.
void WinPlayerScreen::videoTap(bool phoneLayout) {
    if (m_panels.barMenuOpen()) {
        closeBarMenu();
        return;
    }
    if (m_panels.networkOpen()) {
        m_panels.closeNetwork();
        rebuild();
        return;
    }
    if (phoneLayout && !controlsShown()) {
        poke();
        return;
    }
    playOrPause();
}

void WinPlayerScreen::videoDoubleTap() {
    toggleFullscreen();
}

void WinPlayerScreen::seekBy(double seconds) {
    if (m_engine)
        runWinPlayerCall(m_engine->seekBy(seconds));
}

void WinPlayerScreen::seekTo(double seconds) {
    const double duration = status().durationSec;
    // Written as !(duration > 0) so that a NaN duration is refused along with zero and negative
    // ones. This check also keeps the clamp below valid, since its upper bound must not lie under
    // 0. With a duration of 120, a request for 150 seeks to 120 and one for -5 seeks to 0.
    if (!m_engine || !(duration > 0) || !std::isfinite(seconds))
        return;
    runWinPlayerCall(m_engine->seekTo(std::clamp(seconds, 0.0, duration)));
    poke();
}

void WinPlayerScreen::setVolume(double volume) {
    if (m_engine)
        runWinPlayerCall(m_engine->setVolume(volume));
}

void WinPlayerScreen::chooseQuality(int index) {
    // The index is a position in m_args.variants, so with three variants 0 to 2 are taken and -1
    // or 3 does nothing. The choice goes out through onVariant; the engine is not touched here.
    if (index >= 0 && index < m_args.variants.size() && m_args.onVariant)
        m_args.onVariant(m_args.variants.at(index));
}

void WinPlayerScreen::chooseAudio(int index) {
    const auto& tracks = status().audioTracks;
    // The view hands over a list position, but the engine selects by track id, so the index is
    // checked against the current tracks and then translated.
    if (index >= 0 && index < tracks.size() && m_engine)
        runWinPlayerCall(m_engine->selectAudioTrack(tracks.at(index).id));
}

void WinPlayerScreen::setSubtitles(bool on) {
    if (m_engine)
        runWinPlayerCall(m_engine->setSubtitlesEnabled(on));
}

void WinPlayerScreen::chooseSpeed(int index) {
    if (const std::optional<double> rate = winPlayerRateAt(index); rate && m_engine)
        runWinPlayerCall(m_engine->setRate(*rate));
}

void WinPlayerScreen::toggleSubPanel() {
    if (m_panels.subtitlesOpen()) {
        closeSubPanel();
        return;
    }
    m_panels.openSubtitles();
    // An open subtitle panel already makes controlsShown() true. Setting the flag as well means
    // the controls do not vanish the moment the panel closes.
    m_controlsVisible = true;
    rebuild();
}

void WinPlayerScreen::closeSubPanel() {
    // Leaving early when the panel was not open keeps onSubtitlePanelClosed to real closings, so
    // callers such as openEpisodePanel can call this without checking first.
    if (!m_panels.closeSubtitles())
        return;
    rebuild();
    if (m_args.onSubtitlePanelClosed)
        m_args.onSubtitlePanelClosed();
}

void WinPlayerScreen::toggleNetworkPanel() {
    m_panels.toggleNetwork();
    rebuild();
    poke();
}

// Only the lighter variant closes the network panel here before calling out. The other hints leave
// the panel as it is, and a callback that is not set makes its hint do nothing.
void WinPlayerScreen::pressNetHint(int kind) {
    switch (NetHintKind(kind)) {
    case NetHintKind::pauseToBuffer: startBufferWait(); break;
    case NetHintKind::lighterVariant:
        m_panels.closeNetwork();
        rebuild();
        if (m_args.onLighter)
            m_args.onLighter();
        break;
    case NetHintKind::download:
        if (m_args.onDownload)
            m_args.onDownload();
        break;
    case NetHintKind::speedTest:
        if (m_args.onSpeedTest)
            m_args.onSpeedTest();
        break;
    }
}

void WinPlayerScreen::switchMirror() {
    m_panels.closeNetwork();
    rebuild();
    if (m_args.onSwitchMirror)
        m_args.onSwitchMirror();
}

void WinPlayerScreen::skipIntro() {
    if (m_engine)
        runWinPlayerCall(m_engine->skipIntro());
    poke();
}

void WinPlayerScreen::resumeFromStart() {
    // The timer is cancelled before the resume position is cleared, so it cannot fire later for a
    // notice that has already been answered.
    cancelTimer(m_resumeTimer);
    m_resumeSec.reset();
    // This asks the engine directly because the seekTo of this class does nothing while the
    // duration is unknown, and starting over needs no duration.
    if (m_engine)
        runWinPlayerCall(m_engine->seekTo(0));
    rebuild();
    poke();
}

// ---------------------------------------------------------------- episode panel

bool WinPlayerScreen::hasEpisodePanel() const {
    return bool(m_args.onEpisode) && !m_args.episodes.isEmpty();
}

void WinPlayerScreen::openEpisodePanel(double screenHeight) {
    if (!hasEpisodePanel())
        return;
    // The subtitle panel gives way to the episode panel. Closing it through closeSubPanel rather
    // than m_panels also runs onSubtitlePanelClosed if it was open.
    closeSubPanel();
    m_panels.openEpisodes(m_args.episodes, m_args.currentEpisodeId, screenHeight);
    rebuild();
}

void WinPlayerScreen::closeEpisodePanel() {
    if (m_panels.closeEpisodes())
        rebuild();
}

void WinPlayerScreen::chooseEpisode(const QString& id) {
    closeEpisodePanel();
    // Choosing the episode already playing only closes the panel. When there is no current episode
    // the ids differ, so any choice is passed on.
    if (id != m_args.currentEpisodeId && m_args.onEpisode)
        m_args.onEpisode(id);
}

void WinPlayerScreen::episodeDragStart() {
    m_panels.episodeDragStart();
    rebuild();
}

void WinPlayerScreen::episodeDragUpdate(double dx, double panelWidth) {
    m_panels.episodeDragUpdate(dx, panelWidth);
    rebuild();
}

void WinPlayerScreen::episodeDragEnd(double velocity) {
    // m_panels judges the release: true closes the panel, and false needs a rebuild so that the
    // view shows where the panel ended up.
    if (m_panels.episodeDragEnd(velocity))
        closeEpisodePanel();
    else
        rebuild();
}

QVariantList WinPlayerScreen::episodeRows() const {
    return WinPlayerPanels::episodeRows(m_args.episodes, m_args.currentEpisodeId);
}

// ---------------------------------------------------------------- seek row

void WinPlayerScreen::seekTap(double x, double width) {
    if (const std::optional<double> target = WinSeekRow::tapTarget(x, width, status().durationSec); target && m_engine)
        runWinPlayerCall(m_engine->seekTo(*target));
}

// Dragging moves only the seek row's own state. The engine gets a single seek, from seekDragEnd,
// rather than one for each movement.
void WinPlayerScreen::seekDrag(double x, double width) {
    m_seekRow.drag(x, width);
    emit timeChanged();
    poke();
}

void WinPlayerScreen::seekDragEnd() {
    if (const std::optional<double> target = m_seekRow.dragEnd(status().durationSec); target && m_engine)
        runWinPlayerCall(m_engine->seekTo(*target));
    // Sent even when there was no target or no engine, since the drag has ended and the view must
    // read the time again.
    emit timeChanged();
}

void WinPlayerScreen::seekHover(double x, double width) {
    if (m_seekRow.hover(x, width))
        emit timeChanged();
}

void WinPlayerScreen::seekLeave() {
    if (m_seekRow.leave())
        emit timeChanged();
}

double WinPlayerScreen::playedFraction() const {
    return m_seekRow.playedFraction(status().positionSec, status().durationSec);
}

double WinPlayerScreen::positionSec() const {
    const double duration = durationSec();
    // The duration test must come first, as a clamp needs an upper bound of at least 0. A reported
    // position of 125 in a 120 second film gives 120, and with no usable duration the result is 0.
    return duration > 0 ? std::clamp(status().positionSec, 0.0, duration) : 0.0;
}

double WinPlayerScreen::durationSec() const {
    const double duration = status().durationSec;
    // An infinite, NaN, zero or negative duration becomes 0, which positionSec takes to mean
    // unknown.
    return std::isfinite(duration) && duration > 0 ? duration : 0.0;
}

double WinPlayerScreen::bufferedFraction() const {
    const DesktopPlayerStatus& current = status();
    // The test avoids dividing by zero. Buffered to 45 of 60 seconds gives 0.75, and 70 of 60 is
    // held at 1.
    return current.durationSec > 0 ? std::clamp(current.bufferedToSec / current.durationSec, 0.0, 1.0) : 0.0;
}

QString WinPlayerScreen::shownTimeText() const {
    return formatClock(m_seekRow.shownSec(status().positionSec, status().durationSec));
}

QString WinPlayerScreen::durationText() const {
    return formatClock(status().durationSec);
}

QVariantMap WinPlayerScreen::seekPreview() const {
    return m_seekRow.preview(status().durationSec);
}

bool WinPlayerScreen::showSkipIntro() const {
    return skipIntroOffered(status(), shownRequest().skipIntroSec);
}

// ---------------------------------------------------------------- what the view shows

bool WinPlayerScreen::controlsShown() const {
    // Clearing m_controlsVisible hides the controls only while the film plays and the subtitle
    // panel is closed. In any other player state they stay shown, and remoteBack relies on this
    // when it chooses between hiding them and leaving.
    return m_controlsVisible || m_panels.subtitlesOpen() || status().state != PlayerState::playing;
}

QString WinPlayerScreen::titleText() const {
    return winPlayerTitle(shownRequest());
}

QString WinPlayerScreen::frameName() const {
    const QString title = titleText();
    return title.isEmpty() ? QStringLiteral("Trình phát video") : QStringLiteral("Trình phát video: ") + title;
}

QString WinPlayerScreen::sourceLine() const {
    return winPlayerSourceLine(m_args.offline, shownRequest(), status());
}

bool WinPlayerScreen::showNetworkBadge() const {
    const DesktopPlayerStatus& current = status();
    return !m_args.offline && m_network.reading() && current.stats && current.state != PlayerState::opening &&
           !current.error;
}

int WinPlayerScreen::netLevel() const {
    return m_network.reading() ? int(m_network.reading()->level) : 0;
}

bool WinPlayerScreen::showNetworkPanel() const {
    // The open flag is read, not cleared: a panel hidden along with the controls returns with them
    // as long as the flag is still set.
    return m_panels.networkOpen() && controlsShown() && !m_args.offline;
}

bool WinPlayerScreen::showMirrorRow() const {
    return m_args.mirrorLabel && m_args.mirrorTargetLabel && m_args.onSwitchMirror;
}

QString WinPlayerScreen::mirrorLabelText() const {
    return QStringLiteral("Máy phát: ") + m_args.mirrorLabel.value_or(QString());
}

QString WinPlayerScreen::mirrorTargetText() const {
    return QStringLiteral("Đổi sang ") + m_args.mirrorTargetLabel.value_or(QString());
}

QString WinPlayerScreen::mirrorAccessibleName() const {
    return mirrorLabelText() + QStringLiteral(". ") + mirrorTargetText();
}

bool WinPlayerScreen::playing() const {
    return winPlayerPlaying(status());
}

QString WinPlayerScreen::playPauseLabel() const {
    return playing() ? QStringLiteral("Tạm dừng") : QStringLiteral("Phát");
}

bool WinPlayerScreen::showCenterPlay() const {
    return winPlayerShowsCenterPlay(status(), controlsShown(), m_panels.subtitlesOpen() || showBarMenu());
}

QString WinPlayerScreen::centerPlayLabel() const {
    // This tests the state itself, while playPauseLabel goes through winPlayerPlaying, so a change
    // to that rule does not reach this label.
    return status().state == PlayerState::playing ? QStringLiteral("Tạm dừng phim") : QStringLiteral("Phát phim");
}

QString WinPlayerScreen::overlayKind() const {
    return winPlayerOverlayKind(status());
}

QString WinPlayerScreen::overlayText() const {
    return winPlayerOverlayText(status());
}

QVariantList WinPlayerScreen::overlayButtons() const {
    return winPlayerOverlayButtons(status(), bool(m_args.onSwitchAfterError));
}

bool WinPlayerScreen::showTuLuyen() const {
    return winPlayerShowsTuLuyen(status());
}

double WinPlayerScreen::volumeValue() const {
    const DesktopPlayerStatus& current = status();
    // Muted shows as 0 while the engine's volume is left alone. stepVolume counts from 0 in the
    // same case.
    return current.muted ? 0 : current.volume;
}

QVariantList WinPlayerScreen::qualityEntries() const {
    return winPlayerQualityEntries(m_args.variants);
}

int WinPlayerScreen::qualityIndex() const {
    return winPlayerQualityIndex(m_args.variants, m_args.selectedVariantId);
}

QVariantList WinPlayerScreen::audioEntries() const {
    return winPlayerAudioEntries(status());
}

int WinPlayerScreen::audioIndex() const {
    return winPlayerAudioIndex(status());
}

bool WinPlayerScreen::hasSubtitleUrl() const {
    const auto& url = shownRequest().subtitleUrl;
    return url && !url->isEmpty();
}

QVariantList WinPlayerScreen::speedEntries() const {
    return winPlayerSpeedEntries();
}

int WinPlayerScreen::speedIndex() const {
    return winPlayerSpeedIndex(status().rate);
}

QString WinPlayerScreen::fullscreenLabel() const {
    // onMinimize wins even in fullscreen, in the same order as onEscape, which minimizes before it
    // considers leaving fullscreen.
    if (m_args.onMinimize)
        return QStringLiteral("Thu nhỏ về trang phim");
    return m_fullscreen ? QStringLiteral("Thoát toàn màn hình") : QStringLiteral("Toàn màn hình");
}

// ---------------------------------------------------------------- controls row

WinBarPresence WinPlayerScreen::barPresence() const {
    const DesktopPlayerStatus& current = status();
    // These values are matched by position, so their order must follow the fields of
    // WinBarPresence. The controls, fit, places and menu rows are all worked out from this one
    // answer, which keeps them in agreement.
    return {!m_args.variants.isEmpty(), !current.audioTracks.isEmpty(), current.hasSubtitles, showSubtitleMenu(),
            hasEpisodePanel(), m_args.nextEpisodeTitle.has_value()};
}

QList<WinBarControl> WinPlayerScreen::barControls() const {
    return m_controlsRow.controls(barPresence());
}

WinBarFit WinPlayerScreen::barFit() const {
    return m_controlsRow.fit(barPresence());
}

QVariantMap WinPlayerScreen::barPlaces() const {
    return m_controlsRow.places(barPresence());
}

QVariantList WinPlayerScreen::barMenuRows() const {
    return m_controlsRow.menuRows(barPresence(), fullscreenLabel());
}

bool WinPlayerScreen::showBarMenu() const {
    return m_panels.barMenuOpen() && controlsShown() && hasBarMenu();
}

void WinPlayerScreen::measureBar(double rowWidth, const QVariantMap& widths) {
    if (!m_controlsRow.measure(rowWidth, widths))
        return;
    // A window grown until all has room leaves nothing to the menu, and no open menu.
    if (!hasBarMenu())
        m_panels.closeBarMenu();
    rebuild();
}

double WinPlayerScreen::resumeNoticeTop() const {
    // The names are bound by position and must keep the order in which measureCards fills the
    // array.
    const auto [width, noticeWidth, badgeWidth, badgeHeight] = m_cardSizes;
    return winResumeNoticeTop(controlsShown(), showTuLuyen(), width, noticeWidth, badgeWidth, badgeHeight);
}

void WinPlayerScreen::measureCards(double width, double noticeWidth, double badgeWidth, double badgeHeight) {
    const std::array<double, 4> sizes{width, noticeWidth, badgeWidth, badgeHeight};
    // Unchanged sizes stop here. If a rebuild makes the view measure again, this is what ends the
    // round.
    if (sizes == m_cardSizes)
        return;
    m_cardSizes = sizes;
    rebuild();
}

void WinPlayerScreen::toggleBarMenu() {
    m_panels.toggleBarMenu(hasBarMenu());
    rebuild();
    poke();
}

void WinPlayerScreen::closeBarMenu() {
    if (!m_panels.closeBarMenu())
        return;
    rebuild();
    poke();
}

QString WinPlayerScreen::hintText() const {
    // The hint takes its step from the same setting handleKey uses for seeking, so the text and
    // the keys agree. The remote's arrows use a fixed 10 seconds instead.
    return winPlayerHintText(gestures().seekStepSec());
}

}  // namespace kx
