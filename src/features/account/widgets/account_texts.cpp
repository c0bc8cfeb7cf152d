/*
 * Words the short texts of the account hub from plain models, without keeping any state. The
 * functions check the special cases first (blank name, missing realm, finished film) and return
 * early, so the last line of each handles the ordinary case. Two helpers change the case of a
 * first letter by code point, so that a surrogate pair is never cut in half.
 */
#include "features/account/widgets/account_texts.h"

#include "data/format.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

// The first code point of a non-empty text, upper-cased.
QString firstLetterUpper(const QString& text) {
    // A surrogate pair takes two UTF-16 units, so both are kept together; otherwise one unit is
    // the whole letter.
    const qsizetype length = text.size() > 1 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate() ? 2 : 1;
    return text.left(length).toUpper();
}

// The text with its first code point in lower case.
QString lowerFirst(const QString& text) {
    if (text.isEmpty())
        return text;
    const qsizetype length = text.size() > 1 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate() ? 2 : 1;
    return text.left(length).toLower() + text.mid(length);
}

}  // namespace

QString accountInitials(const QString& name, const QString& email) {
    // The choice between name and e-mail is made on the trimmed name, so a name of spaces falls
    // back to the e-mail.
    const QString source = (name.trimmed().isEmpty() ? email : name).trimmed();
    if (source.isEmpty())
        return QStringLiteral("?");
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    const QStringList parts = source.split(spaces, Qt::SkipEmptyParts);
    if (parts.size() == 1)
        return firstLetterUpper(parts.first());
    // First and last word only: "Nguyễn Văn An" gives "NA", while "An" alone gives "A".
    return firstLetterUpper(parts.first()) + firstLetterUpper(parts.last());
}

QString tuviLine(qint64 tuvi, std::optional<qint64> nextAt) {
    QString line = QStringLiteral("Tu vi ") + formatThousands(tuvi);
    if (nextAt)
        line += QStringLiteral(" / ") + formatThousands(*nextAt);
    return line;
}

QString desktopHeadline(const VipCardModel& model) {
    if (model.headline.isEmpty())
        return QStringLiteral("VIP");
    // The headline moves into the middle of a line here, so its capital goes: label "VIP" and "Còn
    // 12 ngày" become "VIP · còn 12 ngày".
    return model.label + QStringLiteral(" · ") + lowerFirst(model.headline);
}

double fraction(const RealmView& view) {
    if (!view.realm)
        return 0;
    // 45 percent gives 0.45; the clamp keeps a percent outside 0 to 100 from over- or underfilling
    // the bar.
    return std::clamp(view.realm->percent / 100.0, 0.0, 1.0);
}

namespace hub {

QString historyTitle(const HistoryItem& item) {
    QString episode = item.episode.title.trimmed();
    if (episode.isEmpty())
        return item.movie.title;
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // A bare number such as "12" would mean little after the title, so it becomes "Tập 12". "12A"
    // is not all digits and stays as it is.
    if (digits.match(episode).hasMatch())
        episode = QStringLiteral("Tập ") + episode;
    return item.movie.title + QStringLiteral(" · ") + episode;
}

QString historyMeta(const HistoryItem& item, const QDateTime& now) {
    if (item.completed)
        return QStringLiteral("Đã xem hết");
    // A position at or past the end counts as finished even without the `completed` flag. It also
    // keeps the subtraction below positive.
    if (item.durationSec >= 1 && item.positionSec >= item.durationSec)
        return QStringLiteral("Đã xem hết");
    if (item.durationSec < 1)
        return item.watchedAt ? formatRelative(*item.watchedAt, now) : QString();
    // Rounds up, so time left is not understated: 1170 s long at 1000 s leaves 170 s, 2.83
    // minutes, shown as 3.
    const auto minutes = static_cast<qint64>(std::ceil(double(item.durationSec - item.positionSec) / 60.0));
    return QStringLiteral("Còn ") + QString::number(std::max<qint64>(1, minutes)) + QStringLiteral(" phút");
}


QString deviceTitle(const AuthDevice& device) {
    QString kind;
    // Unknown values still get a name: another TV platform reads "Android TV", another desktop
    // platform "Windows", and another type "Thiết bị".
    if (device.type == u"phone") {
        kind = QStringLiteral("Điện thoại");
    } else if (device.type == u"tv") {
        if (device.platform == u"tvos")
            kind = QStringLiteral("Apple TV");
        else if (device.platform == u"tizen")
            kind = QStringLiteral("TV Samsung");
        else if (device.platform == u"webos")
            kind = QStringLiteral("TV LG");
        else
            kind = QStringLiteral("Android TV");
    } else if (device.type == u"desktop") {
        kind = device.platform == u"macos" ? QStringLiteral("macOS") : QStringLiteral("Windows");
    } else {
        kind = QStringLiteral("Thiết bị");
    }
    const QString name = device.name.trimmed();
    return name.isEmpty() ? kind : kind + QStringLiteral(" · ") + name;
}

QString deviceMeta(const AuthDevice& device, const QDateTime& now) {
    // Checked first, so the device in use never shows a last-seen time, even when it has one.
    if (device.current)
        return QStringLiteral("Đang dùng");
    if (!device.lastSeenAt)
        return QStringLiteral("Chưa rõ lần dùng cuối");
    return QStringLiteral("Xem lần cuối ") + lowerFirst(formatRelative(*device.lastSeenAt, now));
}

}  // namespace hub

}  // namespace kx
