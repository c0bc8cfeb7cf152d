// Playback progress drawn as a sword: `played` fills the blade, `buffered` lightens it,
// and while `animate` is on (and the platform allows animations) a sheen sweeps the
// played part and the spark at its end pulses, once every 2.4 s. The sword repaints on
// its own layer; the optional hilt label sits over the hilt and ignores the pointer.
//
//   KiemTimeline { width: 640; height: 22; played: 0.4; buffered: 0.7; animate: playing
//                  hiltLabel: "12:04" }
#pragma once

#include "theme/text_styles.h"
#include "ui/kiem_painter.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace kx {

class KiemHiltLabel;
class KiemCanvas;
class NhipHoatHinh;

class KiemTimeline : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal played READ played WRITE setPlayed NOTIFY playedChanged)
    Q_PROPERTY(qreal buffered READ buffered WRITE setBuffered NOTIFY bufferedChanged)
    Q_PROPERTY(bool animate READ animate WRITE setAnimate NOTIFY animateChanged)
    Q_PROPERTY(QString hiltLabel READ hiltLabel WRITE setHiltLabel NOTIFY hiltLabelChanged)
    // The label's base style; reset (undefined) for the default of size 12.
    Q_PROPERTY(kx::TextStyle labelStyle READ labelStyle WRITE setLabelStyle RESET resetLabelStyle NOTIFY
                   labelStyleChanged)
    Q_PROPERTY(qreal phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    static constexpr std::chrono::milliseconds period{2400};

    explicit KiemTimeline(QQuickItem* parent = nullptr);
    ~KiemTimeline() override;

    qreal played() const { return m_played; }
    void setPlayed(qreal played);
    qreal buffered() const { return m_buffered; }
    void setBuffered(qreal buffered);
    bool animate() const { return m_animate; }
    void setAnimate(bool animate);
    QString hiltLabel() const;
    void setHiltLabel(const QString& label);
    TextStyle labelStyle() const;
    void setLabelStyle(const TextStyle& style);
    void resetLabelStyle();

    qreal phase() const;
    bool running() const;
    // What the next frame draws: the clamped fractions and the pacer's phase.
    KiemPainter painter() const;
    KiemHiltLabel* labelItem() const { return m_label; }
    NhipHoatHinh& pacer();

signals:
    void playedChanged();
    void bufferedChanged();
    void animateChanged();
    void hiltLabelChanged();
    void labelStyleChanged();
    void phaseChanged();
    void runningChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void applyRunningRule();
    void layoutChildren();
    void repaint();

    qreal m_played = 0;
    qreal m_buffered = 0;
    bool m_animate = false;
    std::optional<TextStyle> m_labelStyle;
    std::unique_ptr<NhipHoatHinh> m_pacer;
    KiemCanvas* m_canvas = nullptr;
    KiemHiltLabel* m_label = nullptr;
};

}  // namespace kx
