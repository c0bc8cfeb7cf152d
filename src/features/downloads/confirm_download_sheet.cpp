/*
 * Holds the confirmation sheet's choices over a fixed snapshot: which episodes are ticked, which
 * variant is wanted and which place is used. Rows, totals, the storage verdict and the labels are
 * computed from these on every read, with picks() as the common source for what would be
 * downloaded. The setters ignore values that were not offered and emit changed() only when
 * something really changed. submit() starts the detached runSubmit, which saves a changed place,
 * queues the picks and then either emits closeWith or puts the sheet back with an error.
 */
#include "features/downloads/confirm_download_sheet.h"

#include "core/player/variant_labels.h"
#include "data/episode_sessions.h"
#include "services/downloads/download_picks.h"
#include "features/downloads/storage_tone_colors.h"
#include "platform/async/spawn.h"

#include <QDir>
#include <QPointer>

namespace kx {

namespace {

const QString enqueueFailedText = QStringLiteral("Không thêm được vào hàng đợi tải. Thử lại.");
// 3 GiB, or 3,221,225,472 bytes; verdict() uses it as the size of an episode only when no source
// has a known size.
constexpr qint64 typicalFallbackBytes = 3LL * 1024 * 1024 * 1024;

// The integer mean of the sizes above 0; 0 when there are none.
qint64 meanOfPositive(const QList<qint64>& sizes) {
    qint64 sum = 0;
    qint64 count = 0;
    for (qint64 size : sizes) {
        // Unknown sizes are left out of both the sum and the count, so they don't pull the mean
        // down: 0, 700 and 801 give 1501 / 2 = 750.
        if (size > 0) {
            sum += size;
            ++count;
        }
    }
    return count == 0 ? 0 : sum / count;
}

}  // namespace

// The variants and the place id are initialised from m_in, not from the moved-from parameter, so
// m_in has to be declared ahead of both: members are built in declaration order.
ConfirmDownloadSheetState::ConfirmDownloadSheetState(ConfirmDownloadInputs inputs, ConfirmDownloadActions actions,
                                                     QObject* parent)
    : QObject(parent),
      m_in(std::move(inputs)),
      m_actions(std::move(actions)),
      m_variants(variantChoicesOf(m_in.episodes)),
      m_locId(m_in.locationId) {
    // Every episode that can be downloaded starts ticked; downloaded, queued and unavailable ones
    // don't.
    for (const Episode& episode : m_in.episodes) {
        if (episodeState(episode) == DownloadEpisodeState::available)
            m_sel.insert(episode.id);
    }
}

// A completed record wins over a queued one whatever their order, which is why "queued" is only
// remembered until the loop ends. A record that is neither completed nor in the queue doesn't
// count, so that episode can be downloaded again.
DownloadEpisodeState ConfirmDownloadSheetState::episodeState(const Episode& episode) const {
    bool queued = false;
    for (const OfflineItem& item : m_in.records) {
        if (item.episodeId != episode.id)
            continue;
        if (item.status == OfflineStatus::completed)
            return DownloadEpisodeState::done;
        queued = queued || isInQueue(item);
    }
    if (queued)
        return DownloadEpisodeState::queued;
    // The variant choice is left out on purpose of this call: the state tells whether the episode
    // can be downloaded at all, and switching chips must not turn a row into "unavailable".
    if (!pickSourceForDownload(episode, m_in.caps, m_in.deviceKind))
        return DownloadEpisodeState::unavailable;
    return DownloadEpisodeState::available;
}

std::optional<EpisodeSource> ConfirmDownloadSheetState::sourceOf(const Episode& episode) const {
    // Unlike episodeState, this follows the chosen variant, so it can be empty for an episode that
    // is available in another one.
    return pickSourceForDownload(episode, m_in.caps, m_in.deviceKind, m_choice);
}

// Keeps the episodes' order, not the order of ticking. A ticked episode without a source in the
// chosen variant is skipped but stays in m_sel, so it counts again once a variant that has it is
// chosen.
QList<DownloadPick> ConfirmDownloadSheetState::picks() const {
    QList<DownloadPick> out;
    for (const Episode& episode : m_in.episodes) {
        if (!m_sel.contains(episode.id))
            continue;
        const std::optional<EpisodeSource> source = sourceOf(episode);
        if (!source)
            continue;
        const std::optional<PlaySource> play = playSourceFor(episode, source->id);
        out.append(DownloadPick{episode, *source, play ? variantLabelWithFps(*play) : QString()});
    }
    return out;
}

// Falls back to the first place when the id matches none, and to an empty StorageLocation when
// there are no places, so callers get a value in both cases.
StorageLocation ConfirmDownloadSheetState::location() const {
    for (const StorageLocation& place : m_in.locations) {
        if (place.id == m_locId)
            return place;
    }
    return m_in.locations.isEmpty() ? StorageLocation{} : m_in.locations.first();
}

// Sums what the queue still has to write into this folder, over the records of all users. Both
// paths are cleaned before comparing, so "/a/b/" and "/a/b" count as the same folder.
qint64 ConfirmDownloadSheetState::pendingIn(const QString& folder) const {
    const QString wanted = QDir::cleanPath(folder);
    qint64 pending = 0;
    for (const OfflineItem& item : m_in.allRecords) {
        // The difference is held at 0 because a record may have more bytes downloaded than its
        // stated size: with size 0 and 50 downloaded it would otherwise take 50 off the other
        // records' share.
        if (isInQueue(item) && QDir::cleanPath(item.dirPath) == wanted)
            pending += std::max<qint64>(0, item.sizeBytes - item.downloadedBytes);
    }
    return pending;
}

// An unrecognised connection is treated as one that costs money, so the cost warnings appear for
// it too.
bool ConfirmDownloadSheetState::metered() const {
    return m_in.network == NetworkKind::cellular || m_in.network == NetworkKind::other;
}

qint64 ConfirmDownloadSheetState::totalBytes() const {
    qint64 total = 0;
    for (const DownloadPick& pick : picks())
        total += pick.source.sizeBytes;
    return total;
}

// Gathers the figures for storageVerdict. With picks of 0, 2 and 4 GB the typical size is 3 GB,
// the count is 3 and the total is 6 GB: the unsized pick adds nothing to the total but does count
// as an episode.
StorageVerdict ConfirmDownloadSheetState::verdict() const {
    const QList<DownloadPick> chosen = picks();
    QList<qint64> sizes;
    qint64 total = 0;
    for (const DownloadPick& pick : chosen) {
        sizes << pick.source.sizeBytes;
        total += pick.source.sizeBytes;
    }
    qint64 typical = meanOfPositive(sizes);
    if (typical == 0) {
        // Nothing picked has a size: judge by what the offered episodes would weigh.
        QList<qint64> offered;
        for (const Episode& episode : m_in.episodes) {
            if (const std::optional<EpisodeSource> source = sourceOf(episode))
                offered << source->sizeBytes;
        }
        typical = meanOfPositive(offered);
    }
    // Reached when neither the picks nor the offered episodes have a size, so the verdict never
    // works from a typical size of 0.
    if (typical == 0)
        typical = typicalFallbackBytes;
    const StorageLocation place = location();
    return storageVerdict(typical, int(chosen.size()), place.freeBytes, place.name, pendingIn(place.folder), total);
}

QVariantList ConfirmDownloadSheetState::variantChips() const {
    const QString autoLabel = QStringLiteral("Tự động");
    QVariantList chips;
    // The automatic chip comes first and has variant -1 in place of a real one; it is selected
    // only when neither a variant nor a kind is set.
    chips << QVariantMap{{QStringLiteral("key"), QStringLiteral("auto")},
                         {QStringLiteral("variant"), -1},
                         {QStringLiteral("label"), autoLabel},
                         {QStringLiteral("selected"), !m_choice.variant && !m_choice.kind},
                         {QStringLiteral("accessible"), QStringLiteral("Bản ") + autoLabel}};
    for (const auto& [variant, label] : m_variants) {
        chips << QVariantMap{{QStringLiteral("key"), sourceVariantApiName(variant)},
                             {QStringLiteral("variant"), int(variant)},
                             {QStringLiteral("label"), label},
                             {QStringLiteral("selected"), m_choice.variant == variant},
                             {QStringLiteral("accessible"), QStringLiteral("Bản ") + label}};
    }
    return chips;
}

// Needs both: an episode that can be downloaded in general, and a source for it in the chosen
// variant. rows() applies the same condition, so a row that looks disabled can't be toggled.
bool ConfirmDownloadSheetState::rowEnabled(const Episode& episode) const {
    return episodeState(episode) == DownloadEpisodeState::available && sourceOf(episode).has_value();
}

QVariantList ConfirmDownloadSheetState::rows() const {
    const auto entries = sessionListEntries(m_in.episodes, [](const Episode& e) { return e.session; });
    QVariantList out;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Used to leave out the divider under the last row; session headers draw one above
        // themselves unless they open the list.
        const bool last = i == entries.size() - 1;
        if (entries[i].isHeader()) {
            const QString label = *entries[i].header;
            out << QVariantMap{{QStringLiteral("kind"), QStringLiteral("session")},
                               {QStringLiteral("key"), QStringLiteral("dl-session-") + label},
                               {QStringLiteral("label"), label},
                               {QStringLiteral("dividerAbove"), i > 0},
                               {QStringLiteral("dividerBelow"), true}};
            continue;
        }
        const Episode& episode = *entries[i].item;
        const DownloadEpisodeState state = episodeState(episode);
        const std::optional<EpisodeSource> source = sourceOf(episode);
        const bool enabled = state == DownloadEpisodeState::available && source.has_value();
        QString right;
        switch (state) {
        case DownloadEpisodeState::available:
            // Three cases for an available episode: no source in the chosen variant, a source
            // whose size is unknown (below 1 byte, shown as "?"), or the formatted size.
            right = !source ? QStringLiteral("Không có bản này")
                            : (source->sizeBytes < 1 ? QStringLiteral("?") : formatSize(source->sizeBytes));
            break;
        case DownloadEpisodeState::done:
            right = QStringLiteral("Đã tải");
            break;
        case DownloadEpisodeState::queued:
            right = QStringLiteral("Đang tải");
            break;
        case DownloadEpisodeState::unavailable:
            right = QStringLiteral("Chưa tải được");
            break;
        }
        const QString label = episodeRowLabel(episode, source);
        // "checked" also requires "enabled", so an episode that is ticked but has no source in
        // this variant looks unticked, in line with picks() leaving it out of the total.
        out << QVariantMap{{QStringLiteral("kind"), QStringLiteral("episode")},
                           {QStringLiteral("key"), QStringLiteral("dl-episode-") + episode.id},
                           {QStringLiteral("id"), episode.id},
                           {QStringLiteral("label"), label},
                           {QStringLiteral("right"), right},
                           {QStringLiteral("enabled"), enabled},
                           {QStringLiteral("checked"), enabled && m_sel.contains(episode.id)},
                           {QStringLiteral("green"), state == DownloadEpisodeState::done},
                           {QStringLiteral("accessible"), label + QStringLiteral(", ") + right},
                           {QStringLiteral("dividerAbove"), false},
                           {QStringLiteral("dividerBelow"), !last}};
    }
    return out;
}

QString ConfirmDownloadSheetState::totalLine() const {
    return QStringLiteral("Tổng ") + QString::number(picks().size()) + QStringLiteral(" tập");
}

QVariantList ConfirmDownloadSheetState::locationButtons() const {
    QVariantList out;
    for (const StorageLocation& place : m_in.locations) {
        // Tests whether the free space is known, not whether it is above zero: a full disk still
        // shows its size, and only an unknown one gets the other text.
        const QString second = place.freeBytes ? QStringLiteral("còn ") + formatSize(*place.freeBytes)
                                               : QStringLiteral("không rõ chỗ trống");
        out << QVariantMap{{QStringLiteral("id"), place.id},
                           {QStringLiteral("name"), place.name},
                           {QStringLiteral("second"), second},
                           {QStringLiteral("selected"), place.id == m_locId},
                           {QStringLiteral("accessible"), place.name + QStringLiteral(", ") + second}};
    }
    return out;
}

QString ConfirmDownloadSheetState::freeLine() const {
    const StorageLocation place = location();
    return place.freeBytes ? QStringLiteral("Đang trống ") + formatSize(*place.freeBytes)
                           : QStringLiteral("Không rõ chỗ trống");
}

QString ConfirmDownloadSheetState::afterValue() const {
    const StorageVerdict judged = verdict();
    // Blocking is tested first, so the "not enough" text replaces a remaining size even if the
    // verdict has one.
    if (judged.tone == StorageTone::block)
        return QStringLiteral("không đủ");
    return judged.bytesAfter ? formatSize(*judged.bytesAfter) : QStringLiteral("?");
}

QColor ConfirmDownloadSheetState::verdictColor() const {
    return storageToneColors(verdict().tone).line;
}

QColor ConfirmDownloadSheetState::verdictFill() const {
    return storageToneColors(verdict().tone).fill;
}

QString ConfirmDownloadSheetState::networkNote() const {
    // The three notes exclude each other: metered and waiting for Wi-Fi, metered with that setting
    // off (the note then states the cost), and no network. On an unmetered connection the note is
    // empty.
    if (metered() && m_in.wifiOnly)
        return QStringLiteral("Bạn đang dùng dữ liệu di động. Mặc định chờ có Wi-Fi mới tải (Cài đặt › Chỉ tải khi có "
                              "Wi-Fi).");
    if (metered())
        return QStringLiteral("Bạn đang dùng dữ liệu di động và đã tắt \"Chỉ tải khi có Wi-Fi\": tải ngay sẽ tốn "
                              "khoảng ") +
               formatSize(totalBytes()) + QStringLiteral(".");
    if (m_in.network == NetworkKind::none)
        return QStringLiteral("Đang không có mạng. Các tập sẽ vào hàng đợi và tự tải khi có mạng.");
    return {};
}

QString ConfirmDownloadSheetState::costLabel() const {
    return QStringLiteral("Tải ngay bằng dữ liệu di động (tốn ") + formatSize(totalBytes()) + QStringLiteral(")");
}

// Follows the network and the Wi-Fi-only setting: on mobile data it reads "wait for Wi-Fi" with
// the setting on and shows the cost with it off; without a network it names what the queue will
// wait for; otherwise it offers to start now.
QString ConfirmDownloadSheetState::primaryLabel() const {
    if (metered())
        return m_in.wifiOnly ? QStringLiteral("Tải khi có Wi-Fi") : costLabel();
    if (m_in.network == NetworkKind::none)
        return m_in.wifiOnly ? QStringLiteral("Tải khi có Wi-Fi") : QStringLiteral("Tải khi có mạng");
    return QStringLiteral("Tải ngay");
}

// Present only when the primary button waits for Wi-Fi on a metered connection; it is then the way
// to download at once despite the setting.
QString ConfirmDownloadSheetState::secondaryLabel() const {
    return metered() && m_in.wifiOnly ? costLabel() : QString();
}

void ConfirmDownloadSheetState::toggle(const QString& episodeId) {
    for (const Episode& episode : m_in.episodes) {
        if (episode.id != episodeId)
            continue;
        if (!rowEnabled(episode))
            return;
        // remove() returns false when the id wasn't in the set, so one call both unticks a ticked
        // row and tells that an unticked one has to be added.
        if (!m_sel.remove(episodeId))
            m_sel.insert(episodeId);
        emit changed();
        return;
    }
}

void ConfirmDownloadSheetState::chooseAuto() {
    if (m_choice.isAutomatic())
        return;
    m_choice = {};
    emit changed();
}

// A number that matches no offered variant is ignored. The kind is set along with the variant, so
// going back to automatic has to reset both, as chooseAuto does; the ticks are left alone.
void ConfirmDownloadSheetState::chooseVariant(int variant) {
    for (const auto& offered : m_variants) {
        if (int(offered.first) != variant)
            continue;
        VariantChoice next;
        next.variant = offered.first;
        next.kind = SourceKind::mkv;
        if (next == m_choice)
            return;
        m_choice = next;
        emit changed();
        return;
    }
}

void ConfirmDownloadSheetState::selectLocation(const QString& id) {
    if (id == m_locId)
        return;
    for (const StorageLocation& place : m_in.locations) {
        if (place.id == id) {
            m_locId = id;
            emit changed();
            return;
        }
    }
}

void ConfirmDownloadSheetState::submit(bool allowCellular) {
    const QList<DownloadPick> chosen = picks();
    // A press is ignored with nothing to queue, while a submit is running, or when the verdict
    // blocks. m_busy is set before the work starts, so a quick second press can't queue the same
    // episodes twice.
    if (chosen.isEmpty() || m_busy || verdict().blocking)
        return;
    m_busy = true;
    m_error.clear();
    emit changed();
    const StorageLocation place = location();
    // The place is saved only if it differs from the one the sheet was opened with.
    spawnDetached(
        runSubmit(this, m_actions, place, place.id != m_in.locationId, m_in.detail, chosen, m_in.userId, allowCellular));
}

// Takes everything by value, because the sheet can be destroyed while an await is pending; its
// members are touched only through self, which is tested after the awaits.
QCoro::Task<> ConfirmDownloadSheetState::runSubmit(QPointer<ConfirmDownloadSheetState> self,
                                                   ConfirmDownloadActions actions, StorageLocation place,
                                                   bool saveLocation, MovieDetail detail, QList<DownloadPick> picks,
                                                   QString userId, bool allowCellular) {
    bool failed = false;
    int count = 0;
    try {
        if (saveLocation) {
            QCoro::Task<> saving = actions.setLocation(place.folder, place.id);
            co_await std::move(saving);
        }
        // If the sheet went away while the place was being saved, the new place is kept but no
        // episode is queued.
        if (self) {
            QCoro::Task<int> queueing =
                actions.enqueue(place.folder, std::move(detail), std::move(picks), std::move(userId), allowCellular);
            count = co_await std::move(queueing);
        }
    } catch (...) {
        // Covers both steps: when saving the place throws, queueing is never tried and the user
        // sees the same error text.
        failed = true;
    }
    if (!self)
        co_return;
    if (failed) {
        // Released only on failure, so the user can try again. After success m_busy stays set, and
        // the sheet takes no further submit while it closes.
        self->m_busy = false;
        self->m_error = enqueueFailedText;
        emit self->changed();
        co_return;
    }
    emit self->closeWith(count);
}

}  // namespace kx
