/*
 * Builds what the no-space dialog says and offers. of() gathers the watched episodes on the place
 * that lacks room and the other usable places; the message and the options are then worked out
 * from those fields at each call. An option carries its own copy of the items or the plan it
 * stands for, so the answer can be carried out without another lookup.
 */
#include "features/downloads/tv/tv_no_space_model.h"

#include "features/downloads/downloads_display.h"
#include "features/downloads/tv/tv_download_texts.h"
#include "theme/palette.h"

#include <QColor>

namespace kx {

TvNoSpaceModel TvNoSpaceModel::of(QString episodeLabel, qint64 needBytes, const TvLocationPlan& plan,
                                  const QList<TvLocationPlan>& plans, const QList<OfflineItem>& records,
                                  bool watchOnline) {
    TvNoSpaceModel model;
    model.episodeLabel = std::move(episodeLabel);
    model.needBytes = needBytes;
    model.plan = plan;
    model.watched = watchedOn(records, plan.location);
    // The place itself is skipped by id even if its plan is ok, so the dialog does not offer to
    // move the episode to where it already is.
    for (const TvLocationPlan& other : plans) {
        if (other.ok && other.location.id != plan.location.id)
            model.others << other;
    }
    model.watchOnline = watchOnline;
    return model;
}

qint64 TvNoSpaceModel::watchedBytes() const {
    qint64 sum = 0;
    for (const OfflineItem& item : watched)
        sum += item.sizeBytes;
    return sum;
}

// messageRichText() picks these pieces by index, 1 and 3 being the two figures, so their number
// and order must stay in step with it. An unknown free size is shown as zero bytes.
QStringList TvNoSpaceModel::messageParts() const {
    const QString place =
        plan.location.kind == StorageKind::internal ? QStringLiteral("TV") : QStringLiteral("ổ USB / thẻ nhớ");
    return {episodeLabel + QStringLiteral(" cần "), formatSize(needBytes),
            QStringLiteral(", ") + place + QStringLiteral(" chỉ còn "), formatSize(plan.freeBytes.value_or(0)),
            QStringLiteral(" (giữ lại 1 GB cho hệ thống).")};
}

// Each piece is escaped before the markup is put around it, so a label containing "&" or "<" shows
// as typed instead of being read as markup.
QString TvNoSpaceModel::messageRichText() const {
    const QStringList parts = messageParts();
    const QString coral = QColor(palette::coral).name();
    return parts[0].toHtmlEscaped() + QStringLiteral("<b>") + parts[1].toHtmlEscaped() + QStringLiteral("</b>") +
           parts[2].toHtmlEscaped() + QStringLiteral("<b><font color=\"") + coral + QStringLiteral("\">") +
           parts[3].toHtmlEscaped() + QStringLiteral("</font></b>") + parts[4].toHtmlEscaped();
}

// With two watched episodes, one other place and watchOnline set, this gives four minus one, that
// is three options at indexes 0, 1 and 2: the watched episodes share a single option. With none of
// these the list is empty.
QList<TvNoSpaceOption> TvNoSpaceModel::options() const {
    QList<TvNoSpaceOption> out;
    if (!watched.isEmpty()) {
        out << TvNoSpaceOption{QStringLiteral("Xóa ") + QString::number(watched.size()) +
                                   QStringLiteral(" tập đã xem (giải phóng ") + formatSize(watchedBytes()) +
                                   QStringLiteral(")"),
                               TvFreeWatched{watched}};
    }
    for (const TvLocationPlan& other : others) {
        out << TvNoSpaceOption{QStringLiteral("Lưu vào ") + tvLowerFirst(other.shortName) + QStringLiteral(" (còn ") +
                                   formatSize(other.freeBytes.value_or(0)) + QStringLiteral(")"),
                               TvUseLocation{other}};
    }
    if (watchOnline)
        out << TvNoSpaceOption{QStringLiteral("Xem online, không tải"), TvWatchOnline{}};
    return out;
}

}  // namespace kx
