// The seated figure of the cultivation badge: a golden aura, turning rings, sparks and a
// silhouette, painted into its own texture so its repaints touch nothing else. It moves
// with a 3.6 s pacer only while playing and while animations are allowed.
#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

class NhipHoatHinh;

class NguoiTuLuyenItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(NguoiTuLuyen)
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(double glow READ glow WRITE setGlow NOTIFY glowChanged)
    Q_PROPERTY(bool playing READ isPlaying WRITE setPlaying NOTIFY playingChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool animating READ isAnimating NOTIFY animatingChanged)

public:
    static constexpr int pacerPeriodMs = 3600;

    explicit NguoiTuLuyenItem(QQuickItem* parent = nullptr);

    double progress() const { return m_progress; }
    void setProgress(double progress);
    double glow() const { return m_glow; }
    void setGlow(double glow);
    bool isPlaying() const { return m_playing; }
    void setPlaying(bool playing);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    bool isAnimating() const;
    double phase() const;

    void paint(QPainter* painter) override;

signals:
    void progressChanged();
    void glowChanged();
    void playingChanged();
    void colorChanged();
    void animatingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void sync();

    NhipHoatHinh* m_pacer;
    double m_progress = 0;
    double m_glow = 0;
    bool m_playing = false;
    QColor m_color{0xE9, 0xC0, 0x4F};
};

}  // namespace kx
