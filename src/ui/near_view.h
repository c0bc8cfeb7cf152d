// Whether an item's place is on or near the part of its window that shows: inside the
// window's area grown by half its size on every side, what a scroll brings in next.
// Pictures are fetched, and placeholders pulse, only there: a page of rows below the
// fold costs no downloads, decoding or drawing until the user scrolls towards it.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>

class QQuickItem;

namespace kx {

// The share of the window's size added on every side of it.
inline constexpr double nearViewMargin = 0.5;

// True when the item's box (at least one pixel) meets the grown window area and its
// ancestors are shown; the item's own `visible` does not count, so a picture hidden
// until it has loaded is judged by its place. True, with nothing to judge by, for an
// item in no window or in a window that is not shown.
bool isNearView(const QQuickItem& item);

// Tells, after the animations of each frame while active, whether `item` is near view:
// after the first frame once started, then on each change. Positions are settled by
// then (layouts polish before), so a view being built is judged where it lands.
class NearViewWatch : public QObject {
public:
    NearViewWatch(QQuickItem* item, std::function<void(bool near)> changed);

    // Starting asks the window for a frame, so the first report does not wait for one.
    void setActive(bool active);
    bool isActive() const { return m_active; }

private:
    void follow();
    void check();

    QQuickItem* m_item;
    std::function<void(bool)> m_changed;
    QMetaObject::Connection m_frames;
    bool m_active = false;
    bool m_reported = false;
    bool m_near = false;
};

}  // namespace kx
