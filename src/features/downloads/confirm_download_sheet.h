// The state of the download confirmation sheet: which episodes, variant and place are
// chosen, and from them the figures, the storage verdict, the rows, the network note and
// the buttons. Its inputs are a snapshot taken when the sheet opens. A submission saves
// a newly chosen place, queues the picks and closes the sheet with their number.
#pragma once

#include "core/layout/form_factor.h"
#include "core/offline/network_kind.h"
#include "core/offline/offline_item.h"
#include "core/player/display_caps.h"
#include "core/player/variant_choice.h"
#include "data/models/movie_detail.h"
#include "features/downloads/downloads_display.h"
#include "services/downloads/downloads_service.h"
#include "features/downloads/storage_locations.h"

#include <QCoro/QCoroTask>
#include <QColor>
#include <QObject>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace kx {

enum class DownloadEpisodeState { available, done, queued, unavailable };

struct ConfirmDownloadInputs {
    MovieDetail detail;
    QList<Episode> episodes;  // in the caller's order
    QList<StorageLocation> locations;
    QString locationId;  // the place chosen before the sheet opened
    NetworkKind network = NetworkKind::other;
    bool wifiOnly = true;
    DisplayCaps caps;
    DeviceKind deviceKind = DeviceKind::phone;
    QList<OfflineItem> records;     // the user's own
    QList<OfflineItem> allRecords;  // every account's
    QString userId;
};

// What a submission calls: saving the download place, then queueing.
struct ConfirmDownloadActions {
    std::function<QCoro::Task<>(QString folder, QString storageId)> setLocation;
    std::function<QCoro::Task<int>(QString folder, MovieDetail title, QList<DownloadPick> picks, QString userId,
                                   bool allowCellular)>
        enqueue;
};

class ConfirmDownloadSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by showConfirmDownload")
    Q_PROPERTY(QString titleName READ titleName CONSTANT)
    Q_PROPERTY(bool showVariantRow READ showVariantRow CONSTANT)
    // {key, label, selected, accessible}; the first is "Tự động" (key "auto").
    Q_PROPERTY(QVariantList variantChips READ variantChips NOTIFY changed)
    // {kind: "session" | "episode", key, label, dividerAbove, dividerBelow} and for
    // episodes also {id, right, enabled, checked, green, accessible}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString totalLine READ totalLine NOTIFY changed)
    Q_PROPERTY(QString totalSize READ totalSize NOTIFY changed)
    // {id, name, second, selected, accessible}.
    Q_PROPERTY(QVariantList locationButtons READ locationButtons NOTIFY changed)
    Q_PROPERTY(QString freeLine READ freeLine NOTIFY changed)
    Q_PROPERTY(bool showAfter READ showAfter NOTIFY changed)
    Q_PROPERTY(QString afterValue READ afterValue NOTIFY changed)
    Q_PROPERTY(QString verdictMessage READ verdictMessage NOTIFY changed)
    Q_PROPERTY(QColor verdictColor READ verdictColor NOTIFY changed)
    Q_PROPERTY(QColor verdictFill READ verdictFill NOTIFY changed)
    Q_PROPERTY(QString networkNote READ networkNote CONSTANT)
    Q_PROPERTY(bool noNetwork READ noNetwork CONSTANT)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY changed)
    // Empty when there is one button.
    Q_PROPERTY(QString secondaryLabel READ secondaryLabel NOTIFY changed)
    Q_PROPERTY(bool buttonsEnabled READ buttonsEnabled NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    ConfirmDownloadSheetState(ConfirmDownloadInputs inputs, ConfirmDownloadActions actions, QObject* parent = nullptr);

    // State operations.
    DownloadEpisodeState episodeState(const Episode& episode) const;
    std::optional<EpisodeSource> sourceOf(const Episode& episode) const;
    QList<DownloadPick> picks() const;
    StorageLocation location() const;
    qint64 pendingIn(const QString& folder) const;
    bool metered() const;
    qint64 totalBytes() const;
    StorageVerdict verdict() const;
    QSet<QString> selectedIds() const { return m_sel; }
    QString selectedLocationId() const { return m_locId; }
    VariantChoice choice() const { return m_choice; }

    QString titleName() const { return m_in.detail.card.title; }
    bool showVariantRow() const { return m_variants.size() > 1; }
    QVariantList variantChips() const;
    QVariantList rows() const;
    QString totalLine() const;
    QString totalSize() const { return formatSize(totalBytes()); }
    QVariantList locationButtons() const;
    QString freeLine() const;
    bool showAfter() const { return location().freeBytes.has_value(); }
    QString afterValue() const;
    QString verdictMessage() const { return verdict().message; }
    QColor verdictColor() const;
    QColor verdictFill() const;
    QString networkNote() const;
    bool noNetwork() const { return m_in.network == NetworkKind::none; }
    QString error() const { return m_error; }
    QString primaryLabel() const;
    QString secondaryLabel() const;
    bool buttonsEnabled() const { return !verdict().blocking && !m_busy; }
    bool busy() const { return m_busy; }

    // Adds or removes an enabled episode row from the selection.
    Q_INVOKABLE void toggle(const QString& episodeId);
    // Back to the automatic variant.
    Q_INVOKABLE void chooseAuto();
    // `variant` is a SourceVariant value, as the chips' keys give it.
    Q_INVOKABLE void chooseVariant(int variant);
    Q_INVOKABLE void selectLocation(const QString& id);
    // The buttons: queues the picks; the secondary button lets the queue use mobile data.
    Q_INVOKABLE void submit(bool allowCellular);

signals:
    void changed();
    // The sheet closes with the number queued.
    void closeWith(int count);

private:
    static QCoro::Task<> runSubmit(QPointer<ConfirmDownloadSheetState> self, ConfirmDownloadActions actions,
                                   StorageLocation place, bool saveLocation, MovieDetail detail,
                                   QList<DownloadPick> picks, QString userId, bool allowCellular);
    bool rowEnabled(const Episode& episode) const;
    QString costLabel() const;

    ConfirmDownloadInputs m_in;
    ConfirmDownloadActions m_actions;
    QList<std::pair<SourceVariant, QString>> m_variants;
    QSet<QString> m_sel;
    QString m_locId;
    VariantChoice m_choice;
    bool m_busy = false;
    QString m_error;
};

}  // namespace kx
