// The QR code of a text, painted edge to edge over the item's square: level M, no quiet
// zone (the box around it leaves the margin), dark modules on a clear ground. Nothing is
// painted for an empty text.
#pragma once

#include "platform/qr/qr_matrix.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

class TvQrCodeItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(TvQrCode)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QColor darkColor READ darkColor WRITE setDarkColor NOTIFY darkColorChanged)
    // Modules per side of the current code; 0 when there is none.
    Q_PROPERTY(int modules READ modules NOTIFY textChanged)

public:
    explicit TvQrCodeItem(QQuickItem* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QColor darkColor() const { return m_darkColor; }
    void setDarkColor(const QColor& color);
    int modules() const { return m_matrix.size(); }

    void paint(QPainter* painter) override;

signals:
    void textChanged();
    void darkColorChanged();

private:
    QString m_text;
    QColor m_darkColor;
    QrMatrix m_matrix;
};

}  // namespace kx
