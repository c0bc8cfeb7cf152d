// Puts focus back on an element when it has been lost, so that a keyboard or a screen
// reader never finds it on nothing or on a plain surface. Wraps the whole app and runs
// only while `active`; `enabled` belongs to every Qt Quick item (input), so the switch
// is `active`.
//
// Checked every `checkInterval` ms: when no element had focus at two checks in a row it
// focuses the first element, in reading order, of the item that holds the focus without
// being a control (a page's plain root), else of the innermost item still shown around
// the last element that had the focus (the stack of a page that was closed), else of the
// innermost focused scope (or of the nearest scope around it that has one). No element
// has the focus also when a plain item holds it: the arrows do nothing there, and a
// screen reader finds nothing focused. A plain item that takes the focus while an
// element inside it had it before (a page its stack shows again once the page over it
// closed) gives it back to that element at once, without waiting for the checks.
//
// With `promptRefocus` (keyboard layouts, where Tab would start again at the top) a
// loss is mended a moment after it happens instead, and in this order: the last element
// again when it is still there (a toggled control, the opener of a closed dialog or
// menu); when it went away with its dialog, the one before it (the opener); when it went
// away from a page (a row built anew), the one now called the same (a list read again
// may have moved it), else the element now nearest to where it stood. A new
// routed page takes the focus to its last element (a page shown again) or its first.
//
//   KxFocusGuard { anchors.fill: parent; active: true; promptRefocus: !onTv; App {} }
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace kx {

class FocusGuard : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxFocusGuard)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(int checkInterval READ checkInterval WRITE setCheckInterval NOTIFY checkIntervalChanged)
    Q_PROPERTY(bool promptRefocus READ promptRefocus WRITE setPromptRefocus NOTIFY promptRefocusChanged)
    // Checks in a row without an element in focus, since the last refocus or reset.
    Q_PROPERTY(int idleTicks READ idleTicks NOTIFY idleTicksChanged)

public:
    explicit FocusGuard(QQuickItem* parent = nullptr);
    ~FocusGuard() override;

    bool active() const { return m_active; }
    void setActive(bool active);
    int checkInterval() const { return m_interval; }
    void setCheckInterval(int milliseconds);
    bool promptRefocus() const { return m_prompt; }
    void setPromptRefocus(bool prompt);
    int idleTicks() const { return m_idleTicks; }
    bool timerRunning() const { return m_timer.isActive(); }

    // One check (the timer's tick).
    void check();
    // What a prompt guard does a moment after a loss or a page change.
    void mend();

signals:
    void activeChanged();
    void checkIntervalChanged();
    void promptRefocusChanged();
    void idleTicksChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    // Where an element had the focus: the items around it, innermost first, and its box
    // in the scene.
    struct Place {
        QPointer<QQuickItem> element;
        QList<QPointer<QQuickItem>> around;
        QRectF rect;
        // Inside a pop-up or another focus keeper: it goes with its dialog.
        bool inModal = false;
        // What it is called (its key and its accessible name): a control built anew in
        // its stead is called the same.
        QString called;
    };

    // Restarts the timer with a fresh count while active; stops it otherwise.
    void sync();
    void setIdleTicks(int ticks);
    // Remembers the element that has the focus now and the items around it.
    void noteFocus();
    // Gives the focus that `holder` holds to the element inside it that had it last.
    void restoreWithin(QQuickItem* holder);
    // The routed page shown now: the current page of the innermost stack.
    QQuickItem* shownPage() const;
    // Notes a page shown since the last look; true when one is waiting for the focus.
    bool notePage();
    // Gives the focus to the waiting page; true when it took it.
    bool focusPage();
    // The element a loss goes back to, by the rules above; null when none is left.
    QQuickItem* mendTarget() const;
    // Notes `place` as the last focus of each stack page around it.
    void notePageFocus(const Place& place);
    // For `page` shown again: the element it had last, or, built anew meanwhile, the
    // one now nearest to where that stood; null when nothing was noted.
    QQuickItem* lastElementOf(QQuickItem* page) const;

    QTimer m_timer;
    QTimer m_soon;
    QMetaObject::Connection m_focusWatch;
    // The elements that had the focus, the latest first.
    QList<Place> m_recent;
    // Each stack page's last focus, the latest page first, kept apart from the recent
    // elements, which a long walk through a page pushed over it pushes out.
    struct PageFocus {
        QPointer<QQuickItem> page;
        Place place;
    };
    QList<PageFocus> m_pageFocus;
    QPointer<QQuickItem> m_page;
    // The last page shown, kept while a modal hides every page.
    QPointer<QQuickItem> m_lastPage;
    // A page shown that has not had the focus yet, and what held it when it came.
    QPointer<QQuickItem> m_waitingPage;
    QPointer<QQuickItem> m_focusAtPage;
    qint64 m_pageSince = 0;
    bool m_active = false;
    bool m_prompt = false;
    int m_interval = 700;
    int m_idleTicks = 0;
};

}  // namespace kx
