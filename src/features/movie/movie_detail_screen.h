// The title page's state: loads the title for the alias, keeps the page's short-lived
// values (a pending like or favourite change, the chosen episode range), gathers what the
// layouts show into MovieDetailViewData and carries out the page's actions.
#pragma once

#include "data/episode_sessions.h"
#include "services/catalog/movie_detail_logic.h"
#include "services/player/shared_player_state.h"
#include "platform/provider/provider_container.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QQuickItem;

namespace kx {

class Completion;

// Everything the phone and desktop layouts read; the actions are the screen's methods.
struct MovieDetailViewData {
    MovieDetail detail;
    bool liked = false;
    qint64 likeCount = 0;
    bool likeBusy = false;
    bool favorite = false;
    bool favoriteBusy = false;
    bool signedIn = false;
    bool canWatch = false;
    bool paymentsEnabled = false;
    bool offlineEnabled = false;
    bool commentsEnabled = false;
    QString vipLabel;
    std::optional<WatchTarget> watchTarget;
    std::optional<LatestEpisodeTarget> latestTarget;
    ProgressMap progress;
    QList<EpisodeRange> ranges;
    qsizetype rangeIndex = 0;
    QList<DetailImage> images;
    std::optional<QString> playingEpisodeId;
    bool canPop = false;
    bool hasStory = false;

    QString likeLabel() const;
    QString commentLabel() const;
    // (index, episode) of the shown range; every episode when there are no ranges.
    QList<std::pair<qsizetype, Episode>> visibleEpisodes() const;
    QList<SessionListEntry<std::pair<qsizetype, Episode>>> visibleEntries() const;
    bool showDownloadFor(const Episode& episode) const;
};

// The rows of the shown episode range: session headers and episodes. A rebuild changes
// only the rows that differ.
class MovieEpisodeEntriesModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { headerRole = Qt::UserRole + 1, isHeaderRole, episodeIdRole, titleRole, indexRole };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setEntries(const QList<SessionListEntry<std::pair<qsizetype, Episode>>>& entries);

private:
    struct Row {
        QString header;
        bool isHeader = false;
        QString episodeId;
        QString title;
        qsizetype index = -1;
        bool operator==(const Row&) const = default;
    };
    QList<Row> m_rows;
};

// What the screen asks of the window around it; tests give their own.
struct MovieDetailScreenEffects {
    std::function<void(const QString&)> push;
    std::function<void(const QString&)> go;
    std::function<bool()> canPop;
    std::function<void()> pop;
    // Pushes the location and completes once its page has left; none: a plain push.
    std::function<QCoro::Task<>(QString location)> pushAndWait;
    // Pushes the location and completes, once its page has left, with the value it left
    // with; none: a plain push.
    std::function<QCoro::Task<std::optional<QVariant>>(QString location)> pushForResult;
    // Hides the current snack message, then shows the text for 3 seconds.
    std::function<void(const QString&)> showSnack;
    std::function<QCoro::Task<bool>(QString title, QString message, QString confirm, QString cancel)> confirm;
    // The item questions and download flows open over.
    std::function<QQuickItem*()> context;

    // Through the view's router, snack bar and confirm dialog.
    static MovieDetailScreenEffects forView(QQuickItem* view);
};

class MovieDetailScreen : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MovieDetailScreenState)
    QML_UNCREATABLE("made by MovieDetailPageState")
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY changed)
    Q_PROPERTY(bool showsError READ showsError NOTIFY changed)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString errorIcon READ errorIcon NOTIFY changed)
    Q_PROPERTY(bool showsRetry READ showsRetry NOTIFY changed)
    Q_PROPERTY(bool retryBusy READ retryBusy NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool liked READ liked NOTIFY changed)
    Q_PROPERTY(QString likeLabel READ likeLabel NOTIFY changed)
    Q_PROPERTY(QString commentLabel READ commentLabel NOTIFY changed)
    Q_PROPERTY(bool likeBusy READ likeBusy NOTIFY changed)
    Q_PROPERTY(bool favorite READ favorite NOTIFY changed)
    Q_PROPERTY(bool favoriteBusy READ favoriteBusy NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool canWatch READ canWatch NOTIFY changed)
    Q_PROPERTY(QString vipLabel READ vipLabel NOTIFY changed)
    Q_PROPERTY(QString watchLabel READ watchLabel NOTIFY changed)
    Q_PROPERTY(QString latestLabel READ latestLabel NOTIFY changed)
    Q_PROPERTY(QStringList rangeLabels READ rangeLabels NOTIFY changed)
    Q_PROPERTY(int rangeIndex READ rangeIndex NOTIFY changed)
    Q_PROPERTY(QString playingEpisodeId READ playingEpisodeId NOTIFY changed)
    Q_PROPERTY(QString inlinePlayer READ inlinePlayer NOTIFY changed)
    Q_PROPERTY(bool hasStory READ hasStory NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel* visibleEntries READ visibleEntries CONSTANT)

public:
    MovieDetailScreen(ProviderContainer& container, QString alias, MovieDetailScreenEffects effects,
                      QObject* parent = nullptr);
    ~MovieDetailScreen() override;

    ProviderContainer& container() const { return m_container; }
    const QString& alias() const { return m_alias; }
    const MovieDetailScreenEffects& effects() const { return m_effects; }
    // The title's failure while no title is shown.
    std::exception_ptr error() const { return showsError() ? m_error : nullptr; }

    // Present while the title is loaded (also while it reloads or after a failed reload).
    const std::optional<MovieDetailViewData>& viewData() const { return m_view; }

    bool hasDetail() const { return m_view.has_value(); }
    bool showsError() const { return !m_view && m_error != nullptr; }
    QString errorTitle() const;
    QString errorMessage() const;
    // "wifi-off" for network errors; empty for the error state's own icon.
    QString errorIcon() const;
    bool showsRetry() const;
    bool retryBusy() const { return m_detailLoading; }
    QString title() const { return m_view ? m_view->detail.card.title : QString(); }
    bool liked() const { return m_view && m_view->liked; }
    QString likeLabel() const { return m_view ? m_view->likeLabel() : QString(); }
    QString commentLabel() const { return m_view ? m_view->commentLabel() : QString(); }
    bool likeBusy() const { return m_likeBusy; }
    bool favorite() const { return m_view && m_view->favorite; }
    bool favoriteBusy() const { return m_favoriteBusy; }
    bool signedIn() const { return m_view && m_view->signedIn; }
    bool canWatch() const { return m_view && m_view->canWatch; }
    QString vipLabel() const { return m_view ? m_view->vipLabel : QString(); }
    QString watchLabel() const;
    QString latestLabel() const;
    QStringList rangeLabels() const;
    int rangeIndex() const { return m_view ? int(m_view->rangeIndex) : 0; }
    QString playingEpisodeId() const;
    // "none", "black" while this title plays full screen, "frame" for the inline player.
    QString inlinePlayer() const;
    bool hasStory() const { return m_view && m_view->hasStory; }
    QAbstractItemModel* visibleEntries() const { return m_entries; }

    Q_INVOKABLE void selectRange(int index);
    Q_INVOKABLE void back();
    Q_INVOKABLE void openComments();
    Q_INVOKABLE void openImage(int index);
    Q_INVOKABLE void openGallery();
    Q_INVOKABLE void openStory();
    Q_INVOKABLE void buyVip();
    Q_INVOKABLE void watchTarget();
    Q_INVOKABLE void watchEpisode(const QString& episodeId);
    Q_INVOKABLE void downloadEpisode(const QString& episodeId);
    Q_INVOKABLE void openExternal(const QString& episodeId);
    Q_INVOKABLE void downloadUnwatched();
    Q_INVOKABLE void toggleLike();
    Q_INVOKABLE void toggleFavorite();
    Q_INVOKABLE void retry();

    // Each completes when its work is done (tests await them).
    QCoro::Task<> refresh();
    QCoro::Task<> toggleLikeAsync();
    QCoro::Task<> toggleFavoriteAsync();
    QCoro::Task<> watchAsync(Episode episode);

signals:
    void changed();

private:
    void listenToDetail();
    void onUserChanged();
    void onPlayerChanged(const std::optional<SharedPlayerState>& next);
    void rebuild();
    PlayGate playGate() const;
    // True when playing may go on; else opens the sign-in page or asks about VIP.
    bool passesPlayGate();
    void openSignIn();
    QCoro::Task<> vipPrompt();
    std::optional<Episode> episodeById(const QString& id) const;
    void reportFailure(std::exception_ptr failure);
    QCoro::Task<> refetchProgressAfterPlayback(QString movieId);

    ProviderContainer& m_container;
    QString m_alias;
    MovieDetailScreenEffects m_effects;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    std::optional<MovieDetail> m_detail;
    std::exception_ptr m_error;
    bool m_detailLoading = false;
    std::optional<bool> m_localLiked;
    std::optional<qint64> m_localLikeCount;
    bool m_likeBusy = false;
    bool m_favoriteBusy = false;
    std::optional<qsizetype> m_chosenRange;
    std::optional<QString> m_userId;
    std::optional<SharedPlayerState> m_player;
    std::optional<MovieDetailViewData> m_view;
    ProgressMap m_progressFull;  // also while the user may not watch
    std::shared_ptr<Completion> m_detailSettled;
    MovieEpisodeEntriesModel* m_entries = nullptr;

    ProviderSubscription m_detailSub;
    ProviderSubscription m_userSub;
    ProviderSubscription m_sessionSub;
    ProviderSubscription m_playerSub;
    ProviderSubscription m_featuresSub;
    ProviderSubscription m_progressSub;
    ProviderSubscription m_favoriteSub;
    ProviderSubscription m_priceSub;
    QString m_subscribedMovieId;
};

}  // namespace kx
