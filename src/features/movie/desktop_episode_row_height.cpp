/*
 * Works out an episode row's height from what the row shows, without building it. The font's line
 * heights are measured once per style and handed to a plain calculation, which stacks the title
 * column, compares it with the other cells and adds the padding. The QML singleton keeps one set
 * of measured lines and turns a map of row facts into the calculation's input.
 */
#include "features/movie/desktop_episode_row_height.h"

#include "theme/app_fonts.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {
constexpr qreal headerHeight = 44;
constexpr qreal minimumHeight = 56;
constexpr qreal verticalPadding = 10;
constexpr qreal columnSpacing = 4;  // between the title, the note and the bar
constexpr qreal progressBarHeight = 3;
constexpr qreal badgePadding = 4;
constexpr qreal downloadButtonHeight = 34;

// Rounds up, so a font height of 16.2 counts as 17; rounding down would leave the row short of its
// text.
qreal lineHeight(int pixelSize, int weight) {
    QFont font(QString::fromLatin1(appFontFamily));
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    // A Text's one line takes whole pixels.
    return std::ceil(QFontMetricsF(font).height());
}
}  // namespace

DesktopEpisodeRowLines desktopEpisodeRowLines() {
    return {.title = lineHeight(14, 600),
            .titlePlaying = lineHeight(14, 700),
            .badge = lineHeight(11, 700),
            .playingNote = lineHeight(12, 600),
            .cell = lineHeight(13, 400)};
}

// With a 17 px playing title, a 15 px note and the bar, the title column is 17 + 4 + 15 + 4 + 3 =
// 43, and the row 43 + 20 = 63. A plain 17 px title gives 37, which the minimum lifts to 56.
qreal desktopEpisodeRowHeight(const DesktopEpisodeRowShape& shape, const DesktopEpisodeRowLines& lines) {
    if (shape.header)
        return headerHeight;
    // The badge sits beside the title, so the taller of the two counts, not their sum.
    qreal titleColumn = std::max(shape.playing ? lines.titlePlaying : lines.title,
                                 shape.fpsBadge ? lines.badge + badgePadding : 0);
    if (shape.playing)
        titleColumn += columnSpacing + lines.playingNote;
    if (shape.progressBar)
        titleColumn += columnSpacing + progressBarHeight;
    // A negative source count is taken as zero; the single cell line in the maximum below still
    // holds the row open.
    const qreal sizes = std::max(0, shape.sourceLines) * lines.cell;
    const qreal cells = std::max({titleColumn, sizes, lines.cell, shape.downloadColumn ? downloadButtonHeight : 0});
    return std::max(minimumHeight, cells + 2 * verticalPadding);
}

QmlDesktopEpisodeRowHeight::QmlDesktopEpisodeRowHeight(QObject* parent)
    : QObject(parent), m_lines(desktopEpisodeRowLines()) {}

qreal QmlDesktopEpisodeRowHeight::of(const QVariantMap& shape) const {
    return desktopEpisodeRowHeight({.header = shape.value(QStringLiteral("header")).toBool(),
                                    .playing = shape.value(QStringLiteral("playing")).toBool(),
                                    .progressBar = shape.value(QStringLiteral("progressBar")).toBool(),
                                    .sourceLines = shape.value(QStringLiteral("sourceLines"), 1).toInt(),
                                    .fpsBadge = shape.value(QStringLiteral("fpsBadge")).toBool(),
                                    .downloadColumn = shape.value(QStringLiteral("downloadColumn")).toBool()},
                                   m_lines);
}

}  // namespace kx
