/*
 * Builds the reader's pictograms as SVG text by passing path markup to strokeSvg(); the getters
 * keep no state, which is why their properties can be constant.
 */
#include "features/story/story_reader_icons.h"

#include "ui/icons/kx_icons.h"

namespace kx {

QString QmlStoryReaderIcons::pause() {
    return strokeSvg(u"<path d=\"M9 5v14M15 5v14\"/>", true, false, 2.5);
}

QString QmlStoryReaderIcons::tune() {
    return strokeSvg(u"<path d=\"M4 7h10M18 7h2M4 17h4M12 17h8\"/><circle cx=\"16\" cy=\"7\" r=\"2\"/>"
                     u"<circle cx=\"10\" cy=\"17\" r=\"2\"/>");
}

QString QmlStoryReaderIcons::bedtime() {
    return strokeSvg(u"<path d=\"M20 14.5A8 8 0 1 1 9.5 4a6.5 6.5 0 0 0 10.5 10.5z\"/>", true, true);
}

QString QmlStoryReaderIcons::list() {
    // The h.01 segments are the bullets: strokes almost without length before the three long
    // lines.
    return strokeSvg(u"<path d=\"M9 6h11M9 12h11M9 18h11M4.5 6h.01M4.5 12h.01M4.5 18h.01\"/>");
}

QString QmlStoryReaderIcons::minus() {
    return strokeSvg(u"<path d=\"M5 12h14\"/>");
}

QString QmlStoryReaderIcons::plus() {
    return strokeSvg(u"<path d=\"M12 5v14M5 12h14\"/>");
}

QString QmlStoryReaderIcons::textSize() {
    return strokeSvg(u"<path d=\"M3 18l5-12 5 12M5 14h6M14 18l3.5-8 3.5 8M15.3 15h4.4\"/>", true, true);
}

QString QmlStoryReaderIcons::rewind() {
    return strokeSvg(u"<path d=\"M4 12a8 8 0 1 0 2.4-5.7M4 4v4h4\"/>", true, true);
}

// rewind() mirrored about x = 12: 4 becomes 20, and the sweep flag and horizontal offsets flip.
// Change both together.
QString QmlStoryReaderIcons::forward() {
    return strokeSvg(u"<path d=\"M20 12a8 8 0 1 1-2.4-5.7M20 4v4h-4\"/>", true, true);
}

}  // namespace kx
