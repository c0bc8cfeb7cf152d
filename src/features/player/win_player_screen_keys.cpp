// The desktop player's keyboard, wheel and remote keys.
#include "services/player/win_player_screen.h"

#include "core/layout/current_layout.h"
#include "core/player/player_engine.h"
#include "core/player/player_gesture_settings.h"
#include "features/player/player_card_rules.h"
#include "services/player/up_next_controller.h"
#include "services/player/win_player_calls.h"
#include "services/player/win_player_remote.h"
#include "features/player/win_subtitle_shortcut.h"
#include "platform/async/spawn.h"
#include "platform/async/user_facing_error.h"
#include "platform/log/throttled_log.h"

#include <QKeyEvent>
#include <QQuickWindow>
#include <QTimer>

namespace kx {

// ---------------------------------------------------------------- keys

bool WinPlayerScreen::eventFilter(QObject* watched, QEvent* event) {
    if (!m_view || watched != m_view->window())
        return false;
    if (event->type() == QEvent::KeyRelease) {
        // The release of an OK the remote handled is not the focused control's: a list
        // that OK opened would take it as its choice and close at once.
        auto* release = static_cast<QKeyEvent*>(event);
        if (m_heldOk && release->key() == *m_heldOk && !release->isAutoRepeat()) {
            m_heldOk.reset();
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    return handleKey(*static_cast<QKeyEvent*>(event));
}

bool WinPlayerScreen::blocksFocusKey(int key) const {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

bool WinPlayerScreen::handleKey(const QKeyEvent& event) {
    if (event.type() != QEvent::KeyPress || !routeIsCurrent())
        return false;
    const int key = event.key();
    const bool repeat = event.isAutoRepeat();
    const bool isRemote = remote();
    // A drop-down list that is open, or a popup over the player, takes its own keys.
    if (isRemote && (remoteListOpen(m_focus.focused()) || (m_view->window() && remoteInPopup(m_view->window()->activeFocusItem()))))
        return false;
    // A focused drop-down takes the keys that work it: arrows step its entries, Enter and
    // Space open or choose, and Escape closes its open list (not the panel around it).
    if (!isRemote && m_view && m_view->window()) {
        const QQuickItem* focused = m_view->window()->activeFocusItem();
        if (focused && focused->inherits("QQuickComboBox")) {
            const bool steps = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Return ||
                               key == Qt::Key_Enter || key == Qt::Key_Space;
            if (steps || (key == Qt::Key_Escape && remoteListOpen(focused))) {
                poke();
                return false;
            }
        }
    }
    if (m_args.upNext && m_args.upNext->isPending() && !repeat) {
        // With a control focused, OK is that control's.
        const bool ok = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select;
        if (ok && !(controlsShown() && m_focus.focused())) {
            m_args.upNext->playNow();
            return true;
        }
        if (key == Qt::Key_Escape || (isRemote && key == Qt::Key_Back)) {
            m_args.upNext->cancel();
            poke();
            return true;
        }
    }
    // Tab under hidden controls shows them, and moves on as it always does. Stepping
    // through shown controls is activity too: they must not hide under a keyboard user.
    if (!isRemote && (key == Qt::Key_Tab || key == Qt::Key_Backtab)) {
        poke();
        return false;
    }
    if (isRemote) {
        if (const std::optional<bool> done = remoteKey(key, repeat))
            return *done;
    } else if (const std::optional<bool> done = focusedControlKey(key, repeat)) {
        return *done;
    }
    DesktopPlayerEngine* player = engine();
    const DesktopPlayerStatus& current = status();
    bool handled = false;
    if (key == Qt::Key_Space) {
        if (!repeat && player) {
            runWinPlayerCall(player->playOrPause());
            handled = true;
        }
    } else if (const auto delta = seekDeltaForKey(key, gestures().seekStepSec())) {
        if (player) {
            runWinPlayerCall(player->seekBy(*delta));
            handled = true;
        }
    } else if (key == Qt::Key_Home || key == Qt::Key_End) {
        if (const auto target = seekTargetForKey(key, current.durationSec); target && player) {
            runWinPlayerCall(player->seekTo(*target));
            handled = true;
        }
    } else if (const auto steps = volumeStepsForKey(key)) {
        stepVolume(*steps);
        handled = true;
    } else if (key == Qt::Key_N) {
        if (!repeat && m_args.nextEpisodeTitle && m_args.onNext) {
            m_args.onNext();
            handled = true;
        }
    } else if (key == Qt::Key_P) {
        if (!repeat && m_args.onEpisode) {
            if (const auto previous =
                    previousEpisodeIdOf(m_args.episodes, m_args.currentEpisodeId.value_or(QString()))) {
                m_args.onEpisode(*previous);
                handled = true;
            }
        }
    } else if (key == Qt::Key_F) {
        if (!repeat) {
            toggleFullscreen();
            handled = true;
        }
    } else if (key == Qt::Key_Escape) {
        const bool panelWasOpen = m_panels.anyOpen();
        handled = !repeat && onEscape();
        if (handled && panelWasOpen)
            m_focus.afterPanelChange();
    } else if (key == Qt::Key_M) {
        if (!repeat && player) {
            runWinPlayerCall(player->setMuted(!current.muted));
            handled = true;
        }
    } else if (key == Qt::Key_A) {
        if (!repeat) {
            cycleAudio();
            handled = true;
        }
    } else if (key == Qt::Key_S) {
        if (!repeat) {
            if (current.hasSubtitles && player)
                runWinPlayerCall(player->setSubtitlesEnabled(!current.subtitlesEnabled));
            handled = true;
        }
    } else {
        handled = subtitleShortcut(key);
    }
    if (handled)
        poke();
    return handled;
}

// The keyboard's keys that belong to the focused control rather than to the player:
// Enter presses it as a click does, Space presses a button (the control's own key), and
// a slider takes the arrows along it. Nothing for the player's shortcuts.
std::optional<bool> WinPlayerScreen::focusedControlKey(int key, bool repeat) {
    // A control left focused under hidden controls is not seen: the keys are the player's.
    QQuickItem* control = controlsShown() ? m_focus.focused() : nullptr;
    if (!control)
        return std::nullopt;
    const bool slider = control->inherits("QQuickSlider");
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!repeat) {
            // Its release is not the control's either: a list it opened would take it as a choice.
            m_heldOk = key;
            m_focus.press([this] { poke(); });
        }
        return true;
    }
    if ((key == Qt::Key_Space && !slider) || (slider && (key == Qt::Key_Left || key == Qt::Key_Right))) {
        poke();
        return false;
    }
    return std::nullopt;
}

bool WinPlayerScreen::onEscape() {
    if (m_panels.barMenuOpen()) {
        closeBarMenu();
    } else if (m_panels.episodesOpen()) {
        closeEpisodePanel();
    } else if (m_panels.subtitlesOpen()) {
        closeSubPanel();
    } else if (m_args.onMinimize) {
        minimize();
    } else if (m_fullscreen) {
        exitFullscreen();
    } else if (m_panels.networkOpen()) {
        m_panels.closeNetwork();
        rebuild();
    } else if (m_args.escapeLeaves) {
        exit();
    } else {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- remote

bool WinPlayerScreen::remote() const {
    return m_view && kxLayoutOf(m_view) == AppLayout::tv;
}

void WinPlayerScreen::attachRemote(QQuickItem* home, const QVariantList& rows) {
    m_focus.attach(home, rows);
    // The controls show at first: one of them is marked once the view has taken focus.
    QPointer<WinPlayerScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->rebuild();
    });
}

QString WinPlayerScreen::openPanelName() const {
    if (m_panels.episodesOpen())
        return QStringLiteral("episode-panel");
    if (m_panels.subtitlesOpen())
        return QStringLiteral("subtitle-panel");
    if (m_panels.barMenuOpen())
        return QStringLiteral("bar-menu");
    if (showNetworkPanel())
        return QStringLiteral("network-panel");
    return {};
}

// In the episode list, the focus lands on the current episode.
QString WinPlayerScreen::panelRowName() const {
    if (m_panels.episodesOpen() && m_args.currentEpisodeId)
        return QStringLiteral("episode-panel-") + *m_args.currentEpisodeId;
    return {};
}

std::optional<bool> WinPlayerScreen::remoteKey(int key, bool repeat) {
    const bool ok = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select;
    if (ok)
        m_heldOk = key;
    const bool back = key == Qt::Key_Escape || key == Qt::Key_Back;
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (!ok && !back && !arrow)
        return std::nullopt;
    if (back)
        return repeat || remoteBack();
    if (arrow)
        return remoteArrow(key, repeat);
    if (repeat)
        return true;
    if (!controlsShown()) {
        poke();
        m_focus.focusDefault();
        return true;
    }
    if (m_focus.press([this] { poke(); }))
        return true;
    playOrPause();
    poke();
    m_focus.focusDefault();
    return true;
}

// Back: an open panel closes, then the controls hide, then the player is left. Where the
// controls cannot hide (paused, an error), Back leaves at once.
bool WinPlayerScreen::remoteBack() {
    if (m_panels.anyOpen()) {
        onEscape();
        poke();
        m_focus.afterPanelChange();
        return true;
    }
    const DesktopPlayerStatus& current = status();
    if (controlsShown() && m_controlsVisible && current.state == PlayerState::playing && !current.error &&
        !current.stopMessage) {
        cancelTimer(m_hideTimer);
        m_controlsVisible = false;
        rebuild();
        m_focus.focusHome();
        return true;
    }
    back();
    return true;
}

bool WinPlayerScreen::remoteArrow(int key, bool repeat) {
    const RemoteArrowAction action = remoteArrowAction(key, controlsShown(), repeat);
    switch (action) {
    case RemoteArrowAction::seekBack:
    case RemoteArrowAction::seekForward:
        if (DesktopPlayerEngine* player = engine())
            runWinPlayerCall(player->seekBy(action == RemoteArrowAction::seekForward ? 10 : -10));
        return true;
    case RemoteArrowAction::showControls:
        poke();
        m_focus.focusDefault();
        return true;
    case RemoteArrowAction::moveFocus:
        poke();
        return m_focus.move(key);
    case RemoteArrowAction::nothing:
        return true;
    }
    return true;
}

// ---------------------------------------------------------------- subtitle shortcuts

bool WinPlayerScreen::subtitleShortcut(int key) {
    if (m_args.subtitleAdjustable != true || !subtitleStyleForShortcut(SubtitleStyle::defaults(), key))
        return false;
    ProviderContainer* found = container();
    if (!found)
        return false;
    QPointer<WinPlayerScreen> self(this);
    spawn(
        saveSubtitleShortcut(m_subtitleQueue, found, key),
        [self, key](std::optional<SubtitleStyle> saved) {
            if (!self || !saved)
                return;
            self->showSubtitleFlash(subtitleShortcutLabel(key, *saved));
            if (!self->m_panels.subtitlesOpen())
                self->scheduleSubtitleApply();
        },
        [](std::exception_ptr error) {
            logThrottled(QStringLiteral("player.subtitle.shortcut"),
                         QStringLiteral("Phím tắt phụ đề lỗi: ") + describeException(error));
        });
    return true;
}

void WinPlayerScreen::showSubtitleFlash(const QString& text) {
    m_flashText = text;
    startOnce(m_flashTimer, std::chrono::milliseconds(1500), [this] {
        m_flashText.reset();
        rebuild();
    });
    rebuild();
}

void WinPlayerScreen::scheduleSubtitleApply() {
    m_applyPending = true;
    startOnce(m_applyTimer, std::chrono::milliseconds(800), [this] {
        m_applyPending = false;
        if (m_args.onSubtitlePanelClosed)
            m_args.onSubtitlePanelClosed();
    });
}

// ---------------------------------------------------------------- volume and audio

void WinPlayerScreen::stepVolume(int steps) {
    if (steps == 0 || !m_engine)
        return;
    const DesktopPlayerStatus& current = status();
    const double next = volumeAfterSteps(steps, current.muted ? 0 : current.volume);
    if (current.muted)
        runWinPlayerCall(m_engine->setMuted(false));
    runWinPlayerCall(m_engine->setVolume(next));
    m_volumeFlash = next;
    startOnce(m_volumeTimer, std::chrono::milliseconds(1200), [this] {
        m_volumeFlash.reset();
        rebuild();
    });
    rebuild();
}

void WinPlayerScreen::cycleAudio() {
    const DesktopPlayerStatus& current = status();
    if (const auto next = nextAudioTrack(current.audioTracks, current.audioTrackId); next && m_engine)
        runWinPlayerCall(m_engine->selectAudioTrack(next->id));
}

void WinPlayerScreen::wheel(double deltaY) {
    if (deltaY < 0)
        stepVolume(1);
    else if (deltaY > 0)
        stepVolume(-1);
    poke();
}

}  // namespace kx
