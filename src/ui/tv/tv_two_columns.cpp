#include "ui/tv/tv_two_columns.h"

namespace kx {

QList<TvTwoColumnLine> twoColumns(int rowCount, bool header) {
    QList<TvTwoColumnLine> lines;
    if (header)
        lines.append(TvTwoColumnLine{true, -1, std::nullopt});
    for (int row = 0; row < rowCount; row += 2) {
        TvTwoColumnLine line{false, row, std::nullopt};
        if (row + 1 < rowCount)
            line.right = row + 1;
        lines.append(line);
    }
    return lines;
}

}  // namespace kx
