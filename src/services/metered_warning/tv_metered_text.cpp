/*
 * Turns a metered-network warning into the wording of the TV form. The single factory picks
 * headline and subline from the network kind, then decides whether the viewer is resuming, and
 * that choice drives the stat label, the byte count and the verb in the body. Nothing is kept
 * between calls.
 */
#include "services/metered_warning/tv_metered_text.h"

#include "services/metered_warning/metered_warning_model.h"

namespace kx {

namespace {

const QString& tvMeteredSeparator() {
    static const QString separator = QStringLiteral(" · ");
    return separator;
}

}  // namespace

TvMeteredText TvMeteredText::from(const MeteredWarningModel& model, const NetworkInfo& info,
                                  const QString& heaviestLabel) {
    TvMeteredText text;
    // Wi-Fi counts as phone data too, since its headline speaks of a phone hotspot; other kinds
    // get the neutral plan wording.
    const bool phoneData = info.kind == NetKind::wifi || info.kind == NetKind::cellular;
    switch (info.kind) {
    case NetKind::wifi: text.headline = QStringLiteral("TV đang dùng điểm phát từ điện thoại"); break;
    case NetKind::cellular: text.headline = QStringLiteral("TV đang dùng dữ liệu di động"); break;
    default: text.headline = QStringLiteral("TV đang dùng mạng tính phí"); break;
    }
    text.subline = info.kind == NetKind::wifi ? QStringLiteral("Wi-Fi đang dùng là mạng tính phí theo dung lượng")
                                              : QStringLiteral("Mạng đang dùng tính phí theo dung lượng");

    // Resuming needs both a resume label and bytes left, so statBytes is above zero whenever this
    // is true.
    const bool resuming = model.resumeLabel.has_value() && model.remainingBytes > 0;
    if (resuming) {
        // The episode's name, unless the line starts with its length.
        const QString firstPart = model.episodeLine.section(tvMeteredSeparator(), 0, 0);
        // Lowercased because it usually follows the episode name. "Tập 3 · 45 phút" with "Còn 20
        // phút" gives "Tập 3 · còn 20 phút"; a line of just "45 phút" gives "còn 20 phút", so two
        // durations never stand side by side.
        const QString remaining = model.remainingLabel.toLower();
        text.statLabel = firstPart.isEmpty() || firstPart.endsWith(QStringLiteral("phút"))
                             ? remaining
                             : firstPart + tvMeteredSeparator() + remaining;
    } else {
        text.statLabel = model.episodeLine.isEmpty() ? QStringLiteral("Cả tập") : model.episodeLine;
    }
    text.statBytes = resuming ? model.remainingBytes : model.wholeBytes;

    const QString dataWords =
        phoneData ? QStringLiteral("dữ liệu di động của điện thoại") : QStringLiteral("dữ liệu của gói mạng");
    if (!model.lighterLabel)
        text.body = QStringLiteral("Phim chỉ có bản ") + heaviestLabel + QStringLiteral(" gốc. ");
    // The size is named only when known. The other branch is reached when a whole viewing has no
    // positive byte count, and it warns without a figure.
    if (text.statBytes > 0)
        text.body += (resuming ? QStringLiteral("Xem tiếp phần còn lại sẽ trừ khoảng ")
                               : QStringLiteral("Xem cả tập sẽ trừ khoảng ")) +
                     sizeText(text.statBytes) + QLatin1Char(' ') + dataWords + QLatin1Char('.');
    else
        text.body += QStringLiteral("Xem phim bản ") + heaviestLabel + QStringLiteral(" tốn nhiều dữ liệu.");
    text.lighterLabel = model.lighterLabel;
    return text;
}

}  // namespace kx
