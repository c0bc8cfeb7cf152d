#include "services/player/win_remote_focus.h"

#include "services/player/win_player_remote.h"

#include <QQuickWindow>
#include <QTimer>

#include <algorithm>

namespace kx {

WinRemoteFocus::WinRemoteFocus(Source source, QObject* parent) : QObject(parent), m_source(std::move(source)) {}

void WinRemoteFocus::attach(QQuickItem* home, const QVariantList& rows) {
    m_home = home;
    m_rows.clear();
    for (const QVariant& row : rows) {
        if (auto* item = row.value<QQuickItem*>())
            m_rows.append(item);
    }
}

QQuickItem* WinRemoteFocus::focused() const {
    QQuickItem* view = m_source.view();
    QQuickWindow* window = view ? view->window() : nullptr;
    QQuickItem* focused = window ? window->activeFocusItem() : nullptr;
    if (!focused || focused == m_home || !remoteIsInside(focused, view))
        return nullptr;
    for (QQuickItem* item = focused; item && item != view; item = item->parentItem()) {
        if (item->activeFocusOnTab())
            return item;
    }
    return nullptr;
}

QQuickItem* WinRemoteFocus::namedUnderView(const QString& name) const {
    return remoteNamedUnder(m_source.view(), name);
}

QQuickItem* WinRemoteFocus::openPanel() const {
    const QString name = m_source.openPanel();
    return name.isEmpty() ? nullptr : namedUnderView(name);
}

void WinRemoteFocus::focusHome() {
    if (m_home)
        m_home->forceActiveFocus(Qt::OtherFocusReason);
}

void WinRemoteFocus::focusDefault() {
    if (QQuickItem* panel = openPanel()) {
        const QList<QQuickItem*> stops = remoteFocusColumn(panel);
        const QString rowName = m_source.panelRow();
        QQuickItem* row = rowName.isEmpty() ? nullptr : namedUnderView(rowName);
        remoteFocus(row && stops.contains(row) ? row : stops.value(0));
        return;
    }
    if (QQuickItem* card = namedUnderView(QStringLiteral("center-card")); card && card->isVisible()) {
        if (const QList<QQuickItem*> stops = remoteFocusStops(card); !stops.isEmpty()) {
            remoteFocus(stops.first());
            return;
        }
    }
    if (QQuickItem* playNow = namedUnderView(QStringLiteral("up-next-play-now")); playNow && playNow->isVisible()) {
        remoteFocus(playNow);
        return;
    }
    if (QQuickItem* play = namedUnderView(QStringLiteral("play-pause")); play && play->isVisible()) {
        remoteFocus(play);
        return;
    }
    for (const QPointer<QQuickItem>& row : std::as_const(m_rows)) {
        if (const QList<QQuickItem*> stops = remoteFocusStops(row); !stops.isEmpty()) {
            remoteFocus(stops.first());
            return;
        }
    }
}

void WinRemoteFocus::afterPanelChange(int attempt) {
    // The remote's focus follows every panel. The keyboard's follows only a panel with a
    // row to land on, the episode list: it covers the controls it opened from, which
    // must not keep a focus no one sees. The others open beside their control.
    if (!m_source.remote() && attempt == 0) {
        const bool sheetOpen = openPanel() && !m_source.panelRow().isEmpty();
        // In as the sheet opens; back once the sheet the focus was in has closed.
        const bool follow = sheetOpen || (m_keyboardInPanel && !openPanel());
        m_keyboardInPanel = sheetOpen;
        if (!follow)
            return;
    }
    QPointer<WinRemoteFocus> self(this);
    // Once the view has laid the panel out; the episode list makes its rows a frame or
    // two later, so the chosen one is waited for a little.
    QTimer::singleShot(attempt == 0 ? 0 : 16, this, [self, attempt] {
        if (!self)
            return;
        if (self->openPanel()) {
            const QString rowName = self->m_source.panelRow();
            const bool rowDue = !rowName.isEmpty() && !self->namedUnderView(rowName);
            if (rowDue && attempt < 20) {
                self->afterPanelChange(attempt + 1);
                return;
            }
            self->focusDefault();
        } else if (self->m_beforePanel && self->m_beforePanel->isVisible()) {
            remoteFocus(self->m_beforePanel);
        } else if (self->m_source.controlsShown()) {
            self->focusDefault();
        }
    });
}

bool WinRemoteFocus::press(const std::function<void()>& beforePress) {
    QQuickItem* control = focused();
    if (!control)
        return false;
    const bool hadPanel = openPanel() != nullptr;
    if (!hadPanel)
        m_beforePanel = control;
    beforePress();
    QPointer<WinRemoteFocus> self(this);
    const QString name = control->objectName();
    remotePress(control);
    if (!self)
        return true;
    if (hadPanel != (openPanel() != nullptr))
        afterPanelChange();
    else if (hadPanel && !name.isEmpty())
        keepOnRow(name);
    return true;
}

void WinRemoteFocus::keepOnRow(const QString& name) {
    // A choice may make the panel's rows anew (the chosen one marked): the focus dropped
    // with the old row goes to the new row of that name once the view has made it.
    QPointer<WinRemoteFocus> self(this);
    QTimer::singleShot(0, this, [self, name] {
        if (!self || self->focused())
            return;
        QQuickItem* panel = self->openPanel();
        QQuickItem* row = panel ? remoteNamedUnder(panel, name) : nullptr;
        if (row && remoteFocusColumn(panel).contains(row))
            remoteFocus(row);
    });
}

bool WinRemoteFocus::move(int key) {
    const bool horizontal = key == Qt::Key_Left || key == Qt::Key_Right;
    const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
    QQuickItem* current = focused();
    if (QQuickItem* panel = openPanel()) {
        // A panel is a column: up and down move in it, left and right are its controls'.
        if (horizontal && current && remoteIsInside(current, panel))
            return false;
        const QList<QQuickItem*> stops = remoteFocusColumn(panel);
        const qsizetype at = current ? stops.indexOf(current) : -1;
        if (at < 0) {
            focusDefault();
        } else if (!horizontal) {
            remoteFocus(stops.value(std::clamp<qsizetype>(at + (forward ? 1 : -1), 0, stops.size() - 1)));
        }
        return true;
    }
    if (!current) {
        focusDefault();
        return true;
    }
    QList<QList<QQuickItem*>> rows;
    qsizetype rowAt = -1;
    for (const QPointer<QQuickItem>& row : std::as_const(m_rows)) {
        QList<QQuickItem*> stops = remoteFocusStops(row);
        if (stops.isEmpty())
            continue;
        if (stops.contains(current))
            rowAt = rows.size();
        rows.append(std::move(stops));
    }
    if (rowAt < 0) {
        focusDefault();
        return true;
    }
    if (horizontal) {
        const QList<QQuickItem*>& row = rows.at(rowAt);
        const qsizetype at = row.indexOf(current) + (forward ? 1 : -1);
        if (at >= 0 && at < row.size())
            remoteFocus(row.at(at));
        return true;
    }
    const qsizetype next = rowAt + (forward ? 1 : -1);
    if (next >= 0 && next < rows.size())
        remoteFocus(remoteNearestStop(rows.at(next), current));
    return true;
}

void WinRemoteFocus::settle() {
    if (!m_source.controlsShown()) {
        if (focused())
            focusHome();
        return;
    }
    QQuickItem* view = m_source.view();
    if (QQuickWindow* window = view ? view->window() : nullptr;
        window && window->activeFocusItem() == m_home && m_home)
        focusDefault();
}

}  // namespace kx
