/*
 * Paints the figure in a 100-unit design box from the pacer's phase and the item's properties. The
 * setters store a value and ask for a repaint while the item is visible; the pacer asks for one at
 * each new phase, and sync() starts or stops it. The picture is built back to front: aura, rings,
 * sparks, body, then a last glow over the body. Nothing is carried from frame to frame, so equal
 * inputs give an equal picture.
 */
#include "features/player/nguoi_tu_luyen_item.h"

#include "ui/motion.h"
#include "ui/nhip_hoat_hinh.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kx {

namespace {

constexpr double nguoiTwoPi = 2 * std::numbers::pi;

// The clamp is needed because the alpha sums can pass 1: with progress and glow both 1 the
// intensity is 1.45, and the last glow of paint() asks for 0.5 + 0.4 × 1.45 = 1.08.
QColor nguoiWithAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

// The light fades to nothing at the rim, so the disc shows no edge: an alpha of 0.4 gives 0.4 at
// the centre, 0.14 at 60 % of the radius and 0 at the end.
void nguoiGlow(QPainter& painter, const QPointF& centre, double radius, const QColor& color, double alpha) {
    QRadialGradient gradient(centre, radius);
    gradient.setColorAt(0, nguoiWithAlpha(color, alpha));
    gradient.setColorAt(0.6, nguoiWithAlpha(color, alpha * 0.35));
    gradient.setColorAt(1, nguoiWithAlpha(color, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, radius, radius);
}

// A figure seated with crossed legs in the 100 × 100 design box.
QPainterPath nguoiBodyPath() {
    QPainterPath path;
    path.addEllipse(QPointF(50, 30), 7, 8);   // head
    path.addEllipse(QPointF(50, 20), 3, 3);   // topknot
    QPainterPath torso;
    torso.moveTo(44, 38);
    torso.cubicTo(36, 42, 36, 58, 40, 66);
    torso.lineTo(60, 66);
    torso.cubicTo(64, 58, 64, 42, 56, 38);
    torso.closeSubpath();
    QPainterPath legs;
    legs.moveTo(26, 72);
    legs.cubicTo(30, 62, 44, 62, 50, 68);
    legs.cubicTo(56, 62, 70, 62, 74, 72);
    legs.cubicTo(66, 78, 34, 78, 26, 72);
    legs.closeSubpath();
    // The union drops the seam where the legs overlap the torso, so the edge strokes in paint()
    // follow the silhouette.
    return path.united(torso).united(legs);
}

// A hidden figure is painted again when it shows: each change would otherwise cost the
// window a frame while nothing of it can be seen.
void nguoiRepaintIfShown(QQuickPaintedItem& item) {
    if (item.isVisible())
        item.update();
}

}  // namespace

NguoiTuLuyenItem::NguoiTuLuyenItem(QQuickItem* parent)
    : QQuickPaintedItem(parent), m_pacer(new NhipHoatHinh(std::chrono::milliseconds(pacerPeriodMs), this)) {
    setAntialiasing(true);
    connect(m_pacer, &NhipHoatHinh::phaseChanged, this, [this] { update(); });
    connect(m_pacer, &NhipHoatHinh::runningChanged, this, &NguoiTuLuyenItem::animatingChanged);
    connect(Motion::instance(), &Motion::animationsOffChanged, this, &NguoiTuLuyenItem::sync);
}

void NguoiTuLuyenItem::setProgress(double progress) {
    // The tolerance is relative to the smaller value, so a step away from exactly 0 counts as a
    // change however small it is.
    if (qFuzzyCompare(m_progress, progress))
        return;
    m_progress = progress;
    nguoiRepaintIfShown(*this);
    emit progressChanged();
}

void NguoiTuLuyenItem::setGlow(double glow) {
    if (qFuzzyCompare(m_glow, glow))
        return;
    m_glow = glow;
    nguoiRepaintIfShown(*this);
    emit glowChanged();
}

void NguoiTuLuyenItem::setPlaying(bool playing) {
    if (m_playing == playing)
        return;
    m_playing = playing;
    sync();
    // Needed when playing stops too: the pacer sends no more phases, yet the breath must go back
    // to its resting value.
    nguoiRepaintIfShown(*this);
    emit playingChanged();
}

void NguoiTuLuyenItem::setColor(const QColor& color) {
    if (m_color == color)
        return;
    m_color = color;
    nguoiRepaintIfShown(*this);
    emit colorChanged();
}

bool NguoiTuLuyenItem::isAnimating() const {
    return m_pacer->isRunning();
}

double NguoiTuLuyenItem::phase() const {
    return m_pacer->phase();
}

void NguoiTuLuyenItem::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        sync();
    // Makes up for the repaints the setters left out while hidden; a paused figure has no pacer to
    // bring one.
    if (change == ItemVisibleHasChanged && value.boolValue)
        update();
}

// Paced only while playing, shown and allowed to move; a stopped pacer keeps its phase.
void NguoiTuLuyenItem::sync() {
    if (m_playing && isVisible() && window() && !Motion::instance()->animationsOff())
        m_pacer->chay();
    else
        m_pacer->dung();
}

void NguoiTuLuyenItem::paint(QPainter* painter) {
    const double side = std::min(width(), height());
    if (side <= 0)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Centres the largest square that fits: an item of 200 × 100 gets side 100, a shift of 50 to
    // the right and scale 1.
    painter->translate((width() - side) / 2, (height() - side) / 2);
    painter->scale(side / 100, side / 100);

    const double phase = m_pacer->phase();
    // Swings between 0 and 1 once per period: phase 0.25 gives 1, phase 0.75 gives 0. Paused, it
    // rests at the middle.
    const double breath = m_playing ? 0.5 + 0.5 * std::sin(nguoiTwoPi * phase) : 0.5;
    const double intensity = 0.35 + 0.5 * m_progress + 0.6 * m_glow;
    const QPointF centre(50, 52);

    nguoiGlow(*painter, centre, 40 + 4 * breath + 10 * m_glow, m_color, 0.25 * intensity);

    // Rings: two arcs turning once per period, one inner arc turning back 1.3 times as fast.
    const auto arc = [&](double diameter, double startRad, double spanRad, double width, double alpha) {
        painter->setPen(QPen(nguoiWithAlpha(m_color, alpha), width, Qt::SolidLine, Qt::RoundCap));
        painter->setBrush(Qt::NoBrush);
        const QRectF box(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter);
        // Qt counts arc angles in sixteenths of a degree, counterclockwise; the minus signs make
        // growing radians turn clockwise. A span of 1.5 rad becomes -1375, about 86 degrees.
        painter->drawArc(box, static_cast<int>(-startRad * 180 / std::numbers::pi * 16),
                         static_cast<int>(-spanRad * 180 / std::numbers::pi * 16));
    };
    const double turn = nguoiTwoPi * phase;
    arc(70, turn, 1.5, 1.2, 0.35 + 0.4 * intensity);
    arc(70, turn + std::numbers::pi, 1.5, 1.2, 0.35 + 0.4 * intensity);
    arc(56, -1.3 * turn, 1.1, 1.0, 0.3 + 0.4 * intensity);

    // Sparks spiralling in, twice per period each.
    for (int i = 0; i < 14; ++i) {
        const double offset = i / 14.0;
        // Runs from 0 at the rim to 1 at the centre; the offset spreads the sparks along the way.
        // Spark 7 at phase 0 has t = 0.5 and radius (44 - 6) × 0.5 = 19.
        const double t = std::fmod(phase * 2 + offset, 1.0);
        const double radius = (44 - 12 * std::fmod(offset * 7, 1.0)) * (1 - t);
        const double angle = nguoiTwoPi * (offset + t * 0.75);
        const QPointF at(centre.x() + radius * std::cos(angle), centre.y() + 0.85 * radius * std::sin(angle));
        // The sine is 0 at both ends of the path, so a spark's jump from the centre back to the
        // rim is not seen.
        const double brightness = std::sin(std::numbers::pi * t) * (0.3 + 0.4 * m_progress + 0.5 * m_glow);
        painter->setPen(Qt::NoPen);
        painter->setBrush(nguoiWithAlpha(m_color, brightness));
        painter->drawEllipse(at, 1.2, 1.2);
    }

    const QPainterPath body = nguoiBodyPath();
    nguoiGlow(*painter, QPointF(50, 50), 34, m_color, 0.15 * intensity);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0x14, 0x12, 0x0E));
    painter->drawPath(body);
    // Three strokes over the same outline, from wide and faint to thin and bright: widths 2.4, 1.7
    // and 1.0 with 0.25, 0.5 and 0.75 of the intensity, which together read as a glowing edge.
    for (int i = 0; i < 3; ++i) {
        painter->setPen(QPen(nguoiWithAlpha(m_color, (0.25 + 0.25 * i) * intensity), 2.4 - 0.7 * i));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(body);
    }

    nguoiGlow(*painter, QPointF(50, 66), 6 + 2.5 * breath + 6 * m_glow, m_color, 0.5 + 0.4 * intensity);
    painter->restore();
}

}  // namespace kx
