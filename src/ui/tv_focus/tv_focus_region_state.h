// The state of a TV screen's focus region: the sections inside it, the one focused
// last, the first focus given once when the screen opens, vertical moves between
// sections, and Back while the focus is inside (the focus goes to the sidebar).
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

class TvSectionState;

class TvFocusRegionState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxTvFocusRegionState)
    // The region's view: a focus scope around the screen's content.
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(bool focusWithin READ focusWithin NOTIFY focusWithinChanged)

public:
    explicit TvFocusRegionState(QObject* parent = nullptr);
    ~TvFocusRegionState() override;

    // The region around `item` (its nearest ancestor region's state); null outside one.
    static TvFocusRegionState* enclosing(const QQuickItem* item);

    QQuickItem* view() const { return m_view; }
    void setView(QQuickItem* view);
    bool focusWithin() const { return m_focusWithin; }
    bool mounted() const;
    bool entered() const { return m_entered; }
    bool initialFocusDone() const { return m_initialFocusDone; }
    TvSectionState* lastSection() const { return m_lastSection; }

    // Adds the section once and schedules the first focus.
    void registerSection(TvSectionState* section);
    void unregisterSection(TvSectionState* section);
    // The mounted sections with items, by ascending order.
    QList<TvSectionState*> ordered() const;

    // Gives the first focus after the next frame, once per region state.
    void scheduleInitialFocus();
    // Focus came into the section; the section the focus should move on to instead
    // (the one left when the focus went out of the region), or null.
    TvSectionState* sectionEntered(TvSectionState* section, bool wasPending);
    void sectionFocused(TvSectionState* section);
    // Moves the focus to the next (down) or previous section; false when there is none.
    bool moveVertical(TvSectionState* section, bool down);
    // The focus to the sidebar's selected entry; false when no sidebar took it.
    bool handleBack();
    // A key press that reached the region; whether it was used (Back only).
    Q_INVOKABLE bool backKey(int key, bool autoRepeat);

signals:
    void viewChanged();
    void focusWithinChanged();

private:
    void giveInitialFocus();
    void updateFocusWithin();

    QPointer<QQuickItem> m_view;
    const QQuickItem* m_registeredView = nullptr;
    QList<QPointer<TvSectionState>> m_sections;
    QPointer<TvSectionState> m_lastSection;
    QMetaObject::Connection m_focusWatch;
    bool m_entered = false;
    bool m_focusWithin = false;
    bool m_initialFocusDone = false;
    bool m_initialFocusScheduled = false;
};

}  // namespace kx
