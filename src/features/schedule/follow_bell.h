// The follow bell beside a scheduled title: whether the signed-in user follows it, flipped
// with one tap. The flip shows at once; the service call follows and a failure puts back
// what the tap saw. Flips made since the user signed in override what the schedule served,
// so every bell of a title shows the latest choice until the schedule is read again.
#pragma once

#include "data/models/movie_card.h"
#include "platform/async/serial_queue.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>


namespace kx {

class ApiClient;

using FollowOverrideMap = QMap<QString, bool>;

// None when the service did not say; else the user's own flip, else what was served.
std::optional<bool> effectiveFollowing(const FollowOverrideMap& overrides, const QString& movieId,
                                       std::optional<bool> served);

class FollowApi {
public:
    explicit FollowApi(std::shared_ptr<ApiClient> api) : m_api(std::move(api)) {}

    // Throws the service's error.
    QCoro::Task<> setFollowing(QString alias, bool following);

private:
    std::shared_ptr<ApiClient> m_api;
};

extern const Provider<std::shared_ptr<FollowApi>> followApiProvider;

// The user's flips, by title id; emptied whenever the signed-in user changes.
class FollowOverrides : public Notifier<FollowOverrideMap> {
public:
    FollowOverrides() = default;
    ~FollowOverrides() override { *m_alive = false; }

    FollowOverrideMap build(Ref& ref) override;

    // Shows the opposite of `shown` at once and sends it. One title's calls go out one
    // after another in tap order, so a quick follow then unfollow cannot reach the service
    // reversed. True when the service took it; on failure the title goes back to `shown`.
    QCoro::Task<bool> toggle(MovieCard card, bool shown);

private:
    void setOverride(const QString& movieId, bool following);

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    quint64 m_userEpoch = 0;
    QHash<QString, SerialQueue> m_queues;  // by title id
};

extern const NotifierProvider<FollowOverrides> followOverridesProvider;

// The state behind one bell view: what it shows, its texts, and the tap.
class FollowBellState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString movieId READ movieId WRITE setMovieId NOTIFY cardChanged)
    Q_PROPERTY(QString movieAlias READ movieAlias WRITE setMovieAlias NOTIFY cardChanged)
    Q_PROPERTY(QString movieTitle READ movieTitle WRITE setMovieTitle NOTIFY cardChanged)
    // true, false, or undefined when the service did not say.
    Q_PROPERTY(QVariant following READ followingValue WRITE setFollowingValue NOTIFY shownChanged)
    // The bell's item: a failure is told in the snack bar only while it is on screen.
    Q_PROPERTY(QObject* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(bool visible READ isVisible NOTIFY shownChanged)
    Q_PROPERTY(bool followingShown READ followingShown NOTIFY shownChanged)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY shownChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY shownChanged)

public:
    // On the app's container.
    explicit FollowBellState(QObject* parent = nullptr);
    explicit FollowBellState(ProviderContainer& container, QObject* parent = nullptr);
    ~FollowBellState() override;

    static constexpr int failureSnackMs = 4000;

    void setCard(const MovieCard& card);
    void setFollowing(std::optional<bool> served);

    QString movieId() const { return m_card.id; }
    void setMovieId(const QString& id);
    QString movieAlias() const { return m_card.alias; }
    void setMovieAlias(const QString& alias);
    QString movieTitle() const { return m_card.title; }
    void setMovieTitle(const QString& title);
    QVariant followingValue() const;
    void setFollowingValue(const QVariant& value);
    QObject* view() const;
    void setView(QObject* view);

    std::optional<bool> shown() const;
    bool isVisible() const { return shown().has_value(); }
    bool followingShown() const { return shown().value_or(false); }
    QString tooltip() const;
    QString accessibleName() const;

    // Flips the shown state; nothing while no bell is shown.
    Q_INVOKABLE void tap();

signals:
    void cardChanged();
    void shownChanged();
    void viewChanged();

private:
    QCoro::Task<> runToggle(bool shown);

    ProviderContainer* m_container = nullptr;
    ProviderSubscription m_overrides;
    FollowOverrideMap m_map;
    MovieCard m_card;
    std::optional<bool> m_served;
    QPointer<QObject> m_view;  // the bell's QQuickItem
};

}  // namespace kx
