// The free HD pages' measures: grid columns for a width, where the detail poster and the
// watch page's episode panel stand, the width of an episode cell, and whether a text
// needs more lines than it is given.
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kx {

// Desktop list: (width − 64 + 16) / 166 rounded down, kept to 2..12.
int freeHdListColumns(qreal pageWidth);
// Desktop detail: (width + 8) / 92 rounded down, kept to 3..20.
int freeHdDetailColumns(qreal availableWidth);
// The desktop detail poster stands beside the information from this width on.
bool freeHdPosterBeside(qreal availableWidth);
// The desktop watch page's episode panel stands beside the player from this width on.
bool freeHdWatchPanelBeside(qreal availableWidth);
// Equal cells of a row of `columns` with gaps of `gap`: every row, the last one too.
qreal freeHdCellWidth(qreal gridWidth, int columns, qreal gap = 8);
// The text laid out at that width in that font takes more than `maxLines` lines.
bool freeHdExceedsLines(const QString& text, const QFont& font, qreal width, int maxLines);
// The placeholder colour of a card without a picture, by its position.
QColor freeHdPlaceholderColor(int index);

class QmlFreeHdMetrics : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(FreeHdMetrics)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE int listColumns(qreal pageWidth) const { return freeHdListColumns(pageWidth); }
    Q_INVOKABLE int detailColumns(qreal width) const { return freeHdDetailColumns(width); }
    Q_INVOKABLE bool posterBeside(qreal width) const { return freeHdPosterBeside(width); }
    Q_INVOKABLE bool watchPanelBeside(qreal width) const { return freeHdWatchPanelBeside(width); }
    Q_INVOKABLE qreal cellWidth(qreal gridWidth, int columns, qreal gap = 8) const {
        return freeHdCellWidth(gridWidth, columns, gap);
    }
    Q_INVOKABLE bool exceedsLines(const QString& text, const QFont& font, qreal width, int maxLines) const {
        return freeHdExceedsLines(text, font, width, maxLines);
    }
    Q_INVOKABLE QColor placeholderColor(int index) const { return freeHdPlaceholderColor(index); }
};

}  // namespace kx
