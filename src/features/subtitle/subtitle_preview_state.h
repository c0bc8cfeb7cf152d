// What the subtitle preview draws over the player for the saved style: whether it shows,
// the sample line's font, size and colours, its outline shadows or background box, and
// where the column sits. Redrawn whenever the saved style changes; the default style
// while it loads.
#pragma once

#include "platform/provider/provider.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace kx {

struct SubtitleStyle;

class SubtitlePreviewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool styleable READ styleable WRITE setStyleable NOTIFY changed)
    Q_PROPERTY(bool separateSubtitle READ separateSubtitle WRITE setSeparateSubtitle NOTIFY changed)
    // The player window's size.
    Q_PROPERTY(qreal areaWidth READ areaWidth WRITE setAreaWidth NOTIFY changed)
    Q_PROPERTY(qreal areaHeight READ areaHeight WRITE setAreaHeight NOTIFY changed)

    // Info-only subtitles keep the episode's own look: nothing to preview.
    Q_PROPERTY(bool overlayShown READ overlayShown NOTIFY changed)
    Q_PROPERTY(bool textShown READ textShown NOTIFY changed)
    Q_PROPERTY(bool showOriginalNote READ showOriginalNote NOTIFY changed)
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY changed)
    Q_PROPERTY(qreal fontSize READ fontSize NOTIFY changed)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY changed)
    Q_PROPERTY(QColor outlineColor READ outlineColor NOTIFY changed)
    // Offsets (points) of the outline copies; empty with a box or without an outline.
    Q_PROPERTY(QVariantList shadowOffsets READ shadowOffsets NOTIFY changed)
    Q_PROPERTY(bool hasBox READ hasBox NOTIFY changed)
    Q_PROPERTY(qreal boxOpacity READ boxOpacity NOTIFY changed)
    Q_PROPERTY(qreal boxPadding READ boxPadding NOTIFY changed)
    // The column's bottom edge above the area's bottom, and its sideways shift.
    Q_PROPERTY(qreal columnBottom READ columnBottom NOTIFY changed)
    Q_PROPERTY(qreal dx READ dx NOTIFY changed)
    Q_PROPERTY(QString sampleText READ sampleText CONSTANT)
    Q_PROPERTY(QString originalNote READ originalNote CONSTANT)

public:
    explicit SubtitlePreviewState(QObject* parent = nullptr);
    // Tests hand in their own container.
    SubtitlePreviewState(ProviderContainer& container, QObject* parent = nullptr);
    ~SubtitlePreviewState() override;

    bool styleable() const { return m_styleable; }
    void setStyleable(bool styleable);
    bool separateSubtitle() const { return m_separateSubtitle; }
    void setSeparateSubtitle(bool separate);
    qreal areaWidth() const { return m_areaWidth; }
    void setAreaWidth(qreal width);
    qreal areaHeight() const { return m_areaHeight; }
    void setAreaHeight(qreal height);

    bool overlayShown() const;
    bool textShown() const;
    bool showOriginalNote() const { return !m_styleable; }
    QString fontFamily() const;
    qreal fontSize() const;
    QColor textColor() const;
    QColor outlineColor() const;
    QVariantList shadowOffsets() const;
    bool hasBox() const;
    qreal boxOpacity() const;
    qreal boxPadding() const;
    qreal columnBottom() const;
    qreal dx() const;
    QString sampleText() const { return QStringLiteral("Ta nhất định sẽ quay lại đây!"); }
    QString originalNote() const { return QStringLiteral("Phụ đề gốc của tập có thể khác mẫu"); }

signals:
    void changed();

private:
    void attach(ProviderContainer* container);
    SubtitleStyle saved() const;
    SubtitleStyle drawn() const;

    ProviderContainer* m_container = nullptr;
    ProviderSubscription m_style;
    bool m_styleable = true;
    bool m_separateSubtitle = true;
    qreal m_areaWidth = 0;
    qreal m_areaHeight = 0;
};

}  // namespace kx
