#include "ui/progress_bar_item.h"

#include <algorithm>
#include <cmath>

namespace kx {

qreal progressFraction(qreal value) {
    if (std::isnan(value))
        return 0;
    return std::clamp(value, 0.0, 1.0);
}

QString spokenPercent(qreal fraction) {
    return QString::number(std::lround(progressFraction(fraction) * 100)) + QLatin1Char('%');
}

void ProgressBarItem::setValue(qreal value) {
    // NaN never equals itself: compare what the bar shows.
    if (value == m_value || (std::isnan(value) && std::isnan(m_value)))
        return;
    m_value = value;
    emit valueChanged();
}

}  // namespace kx
