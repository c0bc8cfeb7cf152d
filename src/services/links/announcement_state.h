// The service's announcement and support links from the remote configuration, and the
// announcements the user hid. The configuration values outlive a reload or a failed
// fetch: views keep what was last loaded and hear only of real changes.
#pragma once

#include "core/config/app_config.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace kx {

// At most this many hidden ids are kept, the newest ones.
inline constexpr int maxDismissedAnnouncements = 20;

// The stored list (a JSON array of texts, oldest first) as ids in order: texts of 1 to 64
// characters, duplicates once; anything unreadable is the empty list.
QStringList decodeDismissed(const std::optional<QString>& stored);

// None when the announcement can be hidden and was; a non-dismissible one always shows.
std::optional<ConfigAnnouncement> visibleAnnouncement(const ConfigAnnouncement& announcement,
                                                       const QStringList& dismissed);

// Where the hidden ids are kept: the key/value table by default.
struct DismissedAnnouncementStore {
    std::function<QCoro::Task<std::optional<QString>>()> read;
    std::function<QCoro::Task<>(QString)> write;
};

// The hidden ids in order, oldest first. Empty at once; the stored list is merged in
// front of whatever was hidden meanwhile once it has been read.
class DismissedAnnouncements : public Notifier<QStringList> {
public:
    DismissedAnnouncements();
    ~DismissedAnnouncements() override;

    QStringList build(Ref& ref) override;

    // Hides the announcement at once, then stores the 20 newest ids. The write waits
    // for the first read so that ids stored earlier are never lost; a failed write
    // keeps it hidden for this run only.
    QCoro::Task<> dismiss(QString id);

private:
    struct Shared;
    static QCoro::Task<> load(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> m_shared;
};

// A part of the last loaded configuration: kept while the configuration reloads or a
// fetch fails; the empty value until one has loaded.
template <typename T, T (*pick)(const AppConfig&)>
class LastLoadedConfigValue : public Notifier<T> {
public:
    T build(Ref& ref) override;

private:
    T m_last{};
};

std::optional<ConfigAnnouncement> announcementOf(const AppConfig& config);
ConfigSupport supportOf(const AppConfig& config);
using ConfigAnnouncementNotifier = LastLoadedConfigValue<std::optional<ConfigAnnouncement>, &announcementOf>;
using ConfigSupportNotifier = LastLoadedConfigValue<ConfigSupport, &supportOf>;
extern template class LastLoadedConfigValue<std::optional<ConfigAnnouncement>, &announcementOf>;
extern template class LastLoadedConfigValue<ConfigSupport, &supportOf>;

// The last loaded configuration's announcement; none when none was ever loaded.
extern const NotifierProvider<ConfigAnnouncementNotifier> configAnnouncementProvider;
// The last loaded configuration's support links; both none without a configuration.
extern const NotifierProvider<ConfigSupportNotifier> configSupportProvider;
extern const Provider<DismissedAnnouncementStore> dismissedAnnouncementStoreProvider;
extern const NotifierProvider<DismissedAnnouncements> dismissedAnnouncementsProvider;
// The announcement the banners show, if any.
extern const Provider<std::optional<ConfigAnnouncement>> activeAnnouncementProvider;

}  // namespace kx
