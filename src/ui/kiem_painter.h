// Draws one frame of the sword timeline from three numbers: the played and buffered
// fractions and the animation phase that moves the sheen and pulses the spark.
#pragma once

#include <QImage>
#include <QSizeF>

class QPainter;

namespace kx {

// Layers that only change with the size, the played and buffered fractions: kept
// between frames so that a phase tick redraws just the sheen and the spark (the glow's
// blur in particular is far too slow for every frame).
class KiemPaintCache {
public:
    void clear();
    // How many times a layer had to be drawn afresh.
    int layerBuilds() const { return m_layerBuilds; }

private:
    friend struct KiemPainter;
    struct Key {
        QSizeF size;
        qreal devicePixelRatio = 0;
        qreal played = -1;
        qreal buffered = -1;
        bool operator==(const Key&) const = default;
    };
    QImage m_under;  // glow, base, buffered and played fill
    Key m_underKey;
    QImage m_over;   // highlight, ridge, ticks, outline, dots and hilt
    Key m_overKey;
    int m_layerBuilds = 0;
};

struct KiemPainter {
    qreal played = 0;    // 0..1
    qreal buffered = 0;  // 0..1
    qreal phase = 0;     // 0..1

    // How far the glow may spread outside the width × height box, on every side.
    static qreal spill(qreal height);

    // Draws the sword in the box (0, 0, size); the glow spreads up to `spill` outside it.
    // Without a cache every layer is drawn afresh.
    void paint(QPainter& painter, const QSizeF& size, KiemPaintCache* cache = nullptr) const;

    bool shouldRepaint(const KiemPainter& old) const {
        return played != old.played || buffered != old.buffered || phase != old.phase;
    }
};

}  // namespace kx
