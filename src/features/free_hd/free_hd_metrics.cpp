/*
 * Turns widths into column counts, cell sizes and side-by-side decisions, measures whether a text
 * overflows its lines, and picks placeholder colours, all without stored state.
 */
#include "features/free_hd/free_hd_metrics.h"

#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <array>
#include <cmath>

namespace kx {

int freeHdListColumns(qreal pageWidth) {
    // A width of 1280 gives 1232 / 166 = 7.4, so 7 columns.
    const int columns = int(std::floor((pageWidth - 64 + 16) / 166));
    return std::clamp(columns, 2, 12);
}

int freeHdDetailColumns(qreal availableWidth) {
    // A width of 600 gives 608 / 92 = 6.6, so 6 columns.
    const int columns = int(std::floor((availableWidth + 8) / 92));
    return std::clamp(columns, 3, 20);
}

bool freeHdPosterBeside(qreal availableWidth) {
    return availableWidth >= 668;
}

bool freeHdWatchPanelBeside(qreal availableWidth) {
    return availableWidth >= 1024;
}

qreal freeHdCellWidth(qreal gridWidth, int columns, qreal gap) {
    // At least one column, so the division cannot be by zero; 424 wide with 4 columns and gaps of
    // 8 gives cells of 100.
    const int n = std::max(columns, 1);
    return std::max<qreal>(0, (gridWidth - (n - 1) * gap) / n);
}

bool freeHdExceedsLines(const QString& text, const QFont& font, qreal width, int maxLines) {
    if (text.isEmpty() || width <= 0)
        return false;
    // As a drawn text does, a new line breaks the line.
    QString laidOut = text;
    // QTextLayout breaks at the line separator character, not at '\n'.
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    // Only one line past the limit is laid out: enough to know.
    while (lines <= maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines > maxLines;
}

QColor freeHdPlaceholderColor(int index) {
    static constexpr std::array<QRgb, 6> colors{0xFF2A2140, 0xFF1E2A3A, 0xFF2A1E2A, 0xFF203024, 0xFF302A1A, 0xFF1A2A30};
    const int n = int(colors.size());
    // The second remainder brings negative positions into range: -1 gives -1 + 6 = 5, the last
    // colour.
    return QColor::fromRgba(colors[size_t(((index % n) + n) % n)]);
}

}  // namespace kx
