// Shared pieces of the announcement tests: a configuration holder whose state the test
// sets, and a stand-in for the stored list of hidden ids that can hold its first read
// back and fail its writes.
#pragma once

#include "core/config/app_config_provider.h"
#include "services/links/announcement_state.h"
#include "qml_view_fixture.h"
#include "test_support.h"

#include <QFile>

#include <QCoro/QCoroTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <stdexcept>

namespace announcementtest {

inline kx::ConfigAnnouncement announcement(const QString& id, bool dismissible = true,
                                           const QString& url = QStringLiteral("https://tin.korvanta.example/a")) {
    QJsonObject json{{"id", id},
                     {"title", QStringLiteral("Bảo trì tối nay")},
                     {"message", QStringLiteral("Máy chủ nghỉ từ 23 giờ đến 1 giờ sáng.")},
                     {"dismissible", dismissible}};
    if (!url.isEmpty())
        json.insert("url", url);
    return *kx::ConfigAnnouncement::fromJson(json);
}

inline kx::LoadedConfig configWith(std::optional<kx::ConfigAnnouncement> a, kx::ConfigSupport support = {}) {
    kx::LoadedConfig loaded;
    loaded.config.announcement = std::move(a);
    loaded.config.support = std::move(support);
    return loaded;
}

// Loads `first` (none: stays loading); the test then sets later states itself.
class ScriptedConfig : public kx::AppConfigNotifier {
public:
    explicit ScriptedConfig(std::optional<kx::LoadedConfig> first) : m_first(std::move(first)) {}
    QCoro::Task<kx::LoadedConfig> build(kx::Ref&) override {
        // No member is touched after a wait: the holder may be gone by then.
        const std::optional<kx::LoadedConfig> first = m_first;
        while (!first)
            co_await QCoro::sleepFor(std::chrono::hours(1));
        co_return *first;
    }

private:
    std::optional<kx::LoadedConfig> m_first;
};

inline kx::Override scriptedConfig(std::optional<kx::LoadedConfig> first) {
    return kx::appConfigProvider.overrideWith([first] { return std::make_unique<ScriptedConfig>(first); });
}

struct FakeStore {
    std::optional<QString> stored;
    bool holdRead = false;
    bool failRead = false;
    bool failWrites = false;
    int reads = 0;
    int writes = 0;

    static QCoro::Task<std::optional<QString>> read(std::shared_ptr<FakeStore> self) {
        ++self->reads;
        while (self->holdRead)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        if (self->failRead)
            throw std::runtime_error("disk gone");
        co_return self->stored;
    }
    static QCoro::Task<> write(std::shared_ptr<FakeStore> self, QString text) {
        ++self->writes;
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (self->failWrites)
            throw std::runtime_error("disk full");
        self->stored = text;
    }

    static kx::Override asOverride(const std::shared_ptr<FakeStore>& self) {
        return kx::dismissedAnnouncementStoreProvider.overrideWithValue(
            kx::DismissedAnnouncementStore{[self] { return read(self); },
                                           [self](QString text) { return write(self, std::move(text)); }});
    }
};

// Saves the settled window under the test output folder (and, when KX_SHOTS_DIR is set,
// there too, for people to look at); returns the path under the output folder.
inline QString grabShot(kxtest::QmlViewFixture& fixture, const QString& name) {
    const QString path = fixture.grab(name);
    const QString dir = qEnvironmentVariable("KX_SHOTS_DIR");
    if (!dir.isEmpty())
        QFile::copy(path, dir + "/" + name);
    return path;
}

}  // namespace announcementtest
