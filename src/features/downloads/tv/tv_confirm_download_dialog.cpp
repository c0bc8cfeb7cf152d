/*
 * Turns the download plans into the texts, cards and buttons of the TV place dialog. cards() shows
 * every plan in its given order, while buttons() follows buttonOrder(), which drops unusable plans
 * and sorts the rest. A button carries its plan's index in the model, so sorting does not change
 * what an answer means. The model is set once at construction; the focused id is the part that
 * changes and signals.
 */
#include "features/downloads/tv/tv_confirm_download_dialog.h"

#include "features/downloads/downloads_display.h"
#include "features/downloads/storage_tone_colors.h"
#include "features/downloads/tv/tv_download_texts.h"

#include <algorithm>

namespace kx {

namespace {

StorageTone storageToneOf(TvPlanTone tone) {
    switch (tone) {
    case TvPlanTone::ok:
        return StorageTone::ok;
    case TvPlanTone::warn:
        return StorageTone::warn;
    case TvPlanTone::block:
        return StorageTone::block;
    case TvPlanTone::unknown:
        break;
    }
    return StorageTone::unknown;
}

}  // namespace

QString TvConfirmDownloadModel::title() const {
    return QStringLiteral("Tải ") + episodeLabel + QStringLiteral(" về TV");
}

QString TvConfirmDownloadModel::sizeText() const {
    return sizeBytes < 1 ? QStringLiteral("Chưa rõ cỡ") : formatSize(sizeBytes);
}

// Sorts indexes instead of plans, so the model stays untouched. With usable plans leaving 5 GB, an
// unknown amount and 9 GB, the result is {2, 0, 1}.
QList<int> TvConfirmDownloadModel::buttonOrder() const {
    QList<int> order;
    for (int i = 0; i < plans.size(); ++i) {
        if (plans[i].ok)
            order << i;
    }
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return plans[a].bytesAfter.value_or(-1) > plans[b].bytesAfter.value_or(-1);
    });
    return order;
}

TvConfirmDownloadDialogState::TvConfirmDownloadDialogState(TvConfirmDownloadModel model, QObject* parent)
    : QObject(parent), m_model(std::move(model)) {
    // Outlines the preferred card from the start; without a preferred plan the id stays empty
    // until setFocusedId() is called.
    if (m_model.preferred)
        m_focusedId = m_model.preferred->location.id;
}

QVariantList TvConfirmDownloadDialogState::cards() const {
    QVariantList out;
    for (const TvLocationPlan& plan : m_model.plans) {
        const QString free = plan.freeBytes ? QStringLiteral("đang trống ") + formatSize(*plan.freeBytes)
                                            : QStringLiteral("chưa rõ chỗ trống");
        out << QVariantMap{{QStringLiteral("id"), plan.location.id},
                           {QStringLiteral("key"), QStringLiteral("tv-plan-") + plan.location.id},
                           {QStringLiteral("name"), plan.name},
                           {QStringLiteral("freeText"), free},
                           {QStringLiteral("message"), plan.message},
                           {QStringLiteral("toneColor"), storageToneColors(storageToneOf(plan.tone)).line}};
    }
    return out;
}

QVariantList TvConfirmDownloadDialogState::buttons() const {
    QVariantList out;
    const QString preferredId = m_model.preferred ? m_model.preferred->location.id : QString();
    for (int index : m_model.buttonOrder()) {
        const TvLocationPlan& plan = m_model.plans[index];
        out << QVariantMap{{QStringLiteral("id"), plan.location.id},
                           {QStringLiteral("key"), QStringLiteral("tv-download-to-") + plan.location.id},
                           {QStringLiteral("label"), QStringLiteral("Tải vào ") + tvLowerFirst(plan.shortName)},
                           {QStringLiteral("first"), m_model.preferred.has_value() && plan.location.id == preferredId},
                           {QStringLiteral("plan"), index}};
    }
    return out;
}

bool TvConfirmDownloadDialogState::cancelFirst() const {
    // none_of is true for an empty list, so a dialog without plans puts the first focus on "Hủy"
    // as well.
    return std::none_of(m_model.plans.cbegin(), m_model.plans.cend(), [](const TvLocationPlan& p) { return p.ok; });
}

void TvConfirmDownloadDialogState::setFocusedId(const QString& id) {
    // Stops a write of the same id from signalling, which also ends a loop between bindings that
    // write to each other.
    if (m_focusedId == id)
        return;
    m_focusedId = id;
    emit focusedIdChanged();
}

}  // namespace kx
