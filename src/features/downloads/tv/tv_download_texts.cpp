/*
 * Builds the short Vietnamese strings for the TV download dialogs; the functions are pure and keep
 * nothing between calls.
 */
#include "features/downloads/tv/tv_download_texts.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace kx {

QString tvEpisodeLabel(const Episode& episode) {
    QString text = episode.title.trimmed();
    if (text.isEmpty())
        text = episode.alias.trimmed();
    if (text.isEmpty())
        return QStringLiteral("Tập");
    // The whole text must be digits: "7" becomes "Tập 7", while "7A" is returned as it is.
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    if (digits.match(text).hasMatch())
        return QStringLiteral("Tập ") + text;
    return text;
}

QString tvConfirmSubtitle(int planCount, const QString& titleName, const QString& variantLabel, double durationSec) {
    QStringList parts;
    if (!titleName.isEmpty())
        parts << titleName;
    // Rounds to the nearest minute, halves upwards: 2730 seconds is 45.5 minutes and shows as "46
    // phút". A duration of 0 or less is left out.
    if (durationSec > 0)
        parts << QString::number(static_cast<qint64>(std::round(durationSec / 60))) + QStringLiteral(" phút");
    if (!variantLabel.isEmpty())
        parts << variantLabel;
    parts << (planCount < 2 ? QStringLiteral("Nơi lưu:") : QStringLiteral("Chọn nơi lưu:"));
    return parts.join(QStringLiteral(" · "));
}

QString tvLowerFirst(const QString& text) {
    if (text.isEmpty())
        return text;
    return text.left(1).toLower() + text.mid(1);
}

}  // namespace kx
