// The height of a row of the desktop episode table, known before the row is built: a
// session heading is 44; an episode row is its tallest cell plus 10 above and below, at
// least 56. The cells hold one-line texts (their lines never wrap), so their heights
// follow from the font's line heights and what the row shows. Rows far from view are
// built only when a scroll brings them near, and keep this height all along.
#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace kx {

// What of an episode row decides its height.
struct DesktopEpisodeRowShape {
    bool header = false;
    bool playing = false;       // the bold title and the "Đang phát" line under it
    bool progressBar = false;   // the 3 px bar under the title
    int sourceLines = 1;        // one line per source in the size column
    bool fpsBadge = false;      // the outlined badge beside the title
    bool downloadColumn = false;  // the 34 px buttons of the last column
};

// The one-line heights of the row's text styles.
struct DesktopEpisodeRowLines {
    qreal title = 0;         // 14 px, weight 600
    qreal titlePlaying = 0;  // 14 px, weight 700
    qreal badge = 0;         // 11 px, weight 700
    qreal playingNote = 0;   // 12 px, weight 600
    qreal cell = 0;          // 13 px, normal weight
};

// The app font's line heights, as a one-line Text of that style reports them (whole
// pixels).
DesktopEpisodeRowLines desktopEpisodeRowLines();

qreal desktopEpisodeRowHeight(const DesktopEpisodeRowShape& shape, const DesktopEpisodeRowLines& lines);

// For QML: `DesktopEpisodeRowHeight.of({playing: ..., sourceLines: ..., ...})`, keys as
// in DesktopEpisodeRowShape; a missing key counts as false (sourceLines: 1).
class QmlDesktopEpisodeRowHeight : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DesktopEpisodeRowHeight)
    QML_SINGLETON

public:
    explicit QmlDesktopEpisodeRowHeight(QObject* parent = nullptr);

    Q_INVOKABLE qreal of(const QVariantMap& shape) const;

private:
    DesktopEpisodeRowLines m_lines;
};

}  // namespace kx
