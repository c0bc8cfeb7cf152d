/*
 * Turns the played and buffered values and a running phase into frames of a child canvas, with a
 * label over the hilt. A changed value or phase goes through repaint() to the canvas, which
 * schedules a redraw only if the clamped frame or the box differs. applyRunningRule decides
 * whether the phase moves and is called again whenever the animate flag, the platform's animation
 * setting, the scene or the visibility changes.
 */
#include "ui/kiem_timeline.h"

#include "ui/kiem_geometry.h"
#include "ui/kiem_hilt_label.h"
#include "ui/nhip_hoat_hinh.h"
#include "ui/motion.h"

#include <QPainter>
#include <QQuickPaintedItem>

#include <cmath>

namespace kx {

namespace {

// Not-a-number never equals itself, so without the second test setting it again would signal a
// change every time.
bool sameValue(qreal a, qreal b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

}  // namespace

// The sword's own layer: larger than the timeline by the glow's spill on every side.
class KiemCanvas : public QQuickPaintedItem {
public:
    explicit KiemCanvas(QQuickItem* parent) : QQuickPaintedItem(parent) {
        setAcceptedMouseButtons(Qt::NoButton);
        setAntialiasing(true);
    }

    // Repaints only when the frame would differ.
    void show(const KiemPainter& next, const QSizeF& box) {
        if (box != m_box || next.shouldRepaint(m_painter)) {
            m_painter = next;
            m_box = box;
            update();
        }
    }

    void paint(QPainter* painter) override {
        const qreal spill = KiemPainter::spill(m_box.height());
        // layoutChildren shifts the canvas up and left by the same spill, so the box lands on the
        // timeline's own area. Both must use the same value.
        painter->translate(spill, spill);
        m_painter.paint(*painter, m_box, &m_cache);
    }

private:
    KiemPainter m_painter;
    QSizeF m_box;
    KiemPaintCache m_cache;
};

KiemTimeline::KiemTimeline(QQuickItem* parent)
    : QQuickItem(parent), m_canvas(new KiemCanvas(this)), m_label(new KiemHiltLabel(this)) {
    m_label->setVisible(false);
    connect(Motion::instance(), &Motion::animationsOffChanged, this, &KiemTimeline::applyRunningRule);
}

KiemTimeline::~KiemTimeline() = default;

// The pacer is made at the first start, so a timeline that never animates has none, and phase()
// and running() answer 0 and false.
NhipHoatHinh& KiemTimeline::pacer() {
    if (!m_pacer) {
        m_pacer = std::make_unique<NhipHoatHinh>(period);
        connect(m_pacer.get(), &NhipHoatHinh::phaseChanged, this, [this] {
            emit phaseChanged();
            repaint();
        });
        connect(m_pacer.get(), &NhipHoatHinh::runningChanged, this, &KiemTimeline::runningChanged);
    }
    return *m_pacer;
}

qreal KiemTimeline::phase() const {
    return m_pacer ? m_pacer->phase() : 0;
}

bool KiemTimeline::running() const {
    return m_pacer && m_pacer->isRunning();
}

KiemPainter KiemTimeline::painter() const {
    // The raw values stay in the members and are clamped only here: going from 1.5 to 1.7 emits
    // playedChanged but draws the same frame.
    return {kiemClampFraction(m_played), kiemClampFraction(m_buffered), phase()};
}

void KiemTimeline::setPlayed(qreal played) {
    if (sameValue(m_played, played))
        return;
    m_played = played;
    emit playedChanged();
    repaint();
}

void KiemTimeline::setBuffered(qreal buffered) {
    if (sameValue(m_buffered, buffered))
        return;
    m_buffered = buffered;
    emit bufferedChanged();
    repaint();
}

void KiemTimeline::setAnimate(bool animate) {
    if (m_animate == animate)
        return;
    m_animate = animate;
    emit animateChanged();
    applyRunningRule();
}

QString KiemTimeline::hiltLabel() const {
    return m_label->text();
}

void KiemTimeline::setHiltLabel(const QString& label) {
    if (m_label->text() == label)
        return;
    m_label->setText(label);
    m_label->setVisible(!label.isEmpty());
    emit hiltLabelChanged();
}

TextStyle KiemTimeline::labelStyle() const {
    return m_labelStyle.value_or(TextStyle{12, 400, palette::cream});
}

void KiemTimeline::setLabelStyle(const TextStyle& style) {
    // The stored style is optional, so setting the default values explicitly still counts as a
    // change from unset.
    if (m_labelStyle == style)
        return;
    m_labelStyle = style;
    m_label->setStyle(style);
    emit labelStyleChanged();
}

void KiemTimeline::resetLabelStyle() {
    if (!m_labelStyle)
        return;
    m_labelStyle.reset();
    m_label->setStyle(std::nullopt);
    emit labelStyleChanged();
}

void KiemTimeline::applyRunningRule() {
    // The phase moves only while the sword is on screen, animated, and the platform
    // has not asked for animations to be off.
    const bool shown = window() && isVisible();
    // running() is false without a pacer, so the second branch never creates one.
    const bool shouldRun = m_animate && shown && !Motion::instance()->animationsOff();
    if (shouldRun && !running())
        pacer().chay();
    else if (!shouldRun && running())
        pacer().dung();
}

void KiemTimeline::layoutChildren() {
    // At 268 × 20 the spill is 19: the canvas sits at (-19, -19) and measures 306 × 58, and the
    // label covers the 68 wide hilt.
    const qreal spill = KiemPainter::spill(height());
    m_canvas->setPosition(QPointF(-spill, -spill));
    m_canvas->setSize(QSizeF(width() + 2 * spill, height() + 2 * spill));
    m_label->setPosition(QPointF(0, 0));
    m_label->setSize(QSizeF(kiemHilt(height()), height()));
}

// A hidden sword is drawn again when it shows: its changes would each cost the window a
// frame while nothing of it can be seen.
void KiemTimeline::repaint() {
    if (isVisible())
        m_canvas->show(painter(), size());
}

void KiemTimeline::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        layoutChildren();
        repaint();
    }
}

void KiemTimeline::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        applyRunningRule();
    // Catches up on whatever changed while hidden; if nothing did, the canvas skips the redraw.
    if (change == ItemVisibleHasChanged && value.boolValue)
        repaint();
}

}  // namespace kx
