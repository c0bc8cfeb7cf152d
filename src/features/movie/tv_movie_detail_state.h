// The TV title page's state: follows the title page's own state (MovieDetailScreen) and
// turns it into what the TV layout shows: the left column's texts and buttons, the range
// tabs, the selected range's cells grouped by session, the image strip. The picked range
// lives here and is forgotten when the title id changes. Every play reads the gate again.
//
//   TvMovieDetailState { id: tv; view: root; screen: pageState.detailScreen }
#pragma once

#include "features/movie/episode_download_state.h"
#include "services/catalog/movie_detail_logic.h"
#include "platform/provider/provider_container.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace kx {

class MovieDetailScreen;
struct MovieDetailViewData;

// One episode cell: texts, labels and marks, decided here so the view only lays out.
struct TvEpisodeCell {
    QString episodeId;
    QString title;
    QString fps;       // "60 FPS" or empty
    QString download;  // the offline label or empty
    std::optional<OfflineStatus> downloadStatus;
    QString image;
    double progress = 0;

    // The present texts joined by " · ".
    QString spokenLabel() const;
};

struct TvEpisodeGroup {
    QString heading;  // empty: no heading
    QList<TvEpisodeCell> cells;
};

// The selected range's cells by session: one group without heading when no episode of
// the range carries a session label.
QList<TvEpisodeGroup> tvEpisodeGroups(const MovieDetailViewData& view, const EpisodeDownloadStates& downloads);

class TvMovieDetailState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("features/movie/movie_detail_screen.h")
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(kx::MovieDetailScreen* screen READ screen WRITE setScreen NOTIFY screenChanged)
    // "loading", "error" or "data".
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool errorNetwork READ errorNetwork NOTIFY changed)
    Q_PROPERTY(bool showsRetry READ showsRetry NOTIFY changed)
    Q_PROPERTY(QString titleId READ titleId NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString picture READ picture NOTIFY changed)
    // Maps of "text" and "quality" (the quality tag is drawn gold).
    Q_PROPERTY(QVariantList tags READ tags NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(bool hasWatchTarget READ hasWatchTarget NOTIFY changed)
    // The watch target's episode can be downloaded ("Tải về" beside the heart).
    Q_PROPERTY(bool canDownloadTarget READ canDownloadTarget NOTIFY changed)
    Q_PROPERTY(QString watchLabel READ watchLabel NOTIFY changed)
    Q_PROPERTY(bool showsLatest READ showsLatest NOTIFY changed)
    Q_PROPERTY(QString latestLabel READ latestLabel NOTIFY changed)
    Q_PROPERTY(bool favorite READ favorite NOTIFY changed)
    Q_PROPERTY(QString favoriteLabel READ favoriteLabel NOTIFY changed)
    // The heart filled for a favourite, outlined otherwise.
    Q_PROPERTY(QString favoriteIcon READ favoriteIcon NOTIFY changed)
    Q_PROPERTY(QString gateLine READ gateLine NOTIFY changed)
    Q_PROPERTY(QStringList rangeLabels READ rangeLabels NOTIFY changed)
    Q_PROPERTY(int rangeIndex READ rangeIndex NOTIFY changed)
    Q_PROPERTY(bool hasEpisodes READ hasEpisodes NOTIFY changed)
    // True when the range's cells come in headed session groups.
    Q_PROPERTY(bool sessioned READ sessioned NOTIFY groupsChanged)
    // Maps of "heading" and "cells" (maps of "episodeId", "title", "fps", "download",
    // "downloadColor", "image", "progress", "spoken").
    // Replaced only when a cell differs, so a rebuild that changes no cell keeps them.
    Q_PROPERTY(QVariantList groups READ groups NOTIFY groupsChanged)
    // Maps of "url", "badge" ("Poster", "Banner" or empty), "width", "position", "spoken".
    Q_PROPERTY(QVariantList images READ images NOTIFY changed)
    Q_PROPERTY(QString imageCount READ imageCount NOTIFY changed)
    // The VIP dialog while it is open.
    Q_PROPERTY(bool vipDialogOpen READ vipDialogOpen NOTIFY vipDialogChanged)
    Q_PROPERTY(bool vipPayments READ vipPayments NOTIFY vipDialogChanged)
    Q_PROPERTY(QString vipBuyLabel READ vipBuyLabel NOTIFY vipDialogChanged)

public:
    explicit TvMovieDetailState(QObject* parent = nullptr);
    ~TvMovieDetailState() override;

    QQuickItem* view() const { return m_viewItem; }
    void setView(QQuickItem* view);
    MovieDetailScreen* screen() const { return m_screen; }
    void setScreen(MovieDetailScreen* screen);

    QString status() const;
    QString errorTitle() const;
    QString errorMessage() const;
    bool errorNetwork() const;
    bool showsRetry() const;
    QString titleId() const;
    QString title() const;
    QString picture() const;
    QVariantList tags() const;
    QString description() const;
    bool hasWatchTarget() const;
    bool canDownloadTarget() const;
    QString watchLabel() const;
    bool showsLatest() const;
    QString latestLabel() const;
    bool favorite() const;
    QString favoriteLabel() const { return favorite() ? QStringLiteral("Bỏ yêu thích") : QStringLiteral("Thêm vào yêu thích"); }
    QString favoriteIcon() const;
    QString gateLine() const;
    QStringList rangeLabels() const;
    int rangeIndex() const { return int(m_rangeIndex); }
    bool hasEpisodes() const;
    bool sessioned() const { return m_sessioned; }
    QVariantList groups() const { return m_groups; }
    QVariantList images() const;
    QString imageCount() const;
    bool vipDialogOpen() const { return m_vipOpen; }
    bool vipPayments() const { return m_vipPayments; }
    QString vipBuyLabel() const { return m_vipBuyLabel; }
    // Whether the offline states are being read (tests check it stays unread).
    bool readsDownloads() const { return m_downloadsSub.active(); }

    // A tab selects on focus and on OK.
    Q_INVOKABLE void selectRange(int index);
    Q_INVOKABLE void playTarget();
    // The TV download flow for the watch target's episode.
    Q_INVOKABLE void downloadTarget();
    Q_INVOKABLE void playLatest();
    Q_INVOKABLE void playEpisode(const QString& episodeId);
    Q_INVOKABLE void toggleFavorite();
    Q_INVOKABLE void openImage(int index);
    Q_INVOKABLE void retry();
    // The VIP dialog's buttons: buy closes, then opens the VIP purchase page.
    Q_INVOKABLE void buyVip();
    Q_INVOKABLE void closeVipDialog();

    QCoro::Task<> toggleFavoriteAsync();

signals:
    void viewChanged();
    void screenChanged();
    void changed();
    // Before the cells are replaced: the view notes which one has the focus.
    void groupsAboutToChange();
    void groupsChanged();
    void vipDialogChanged();
    // The gallery opened from the image strip closed on the image at `index`.
    void galleryClosedAt(int index);

private:
    void rebuild();
    void setGroups(const QVariantList& groups, bool sessioned);
    const MovieDetailViewData* data() const;
    PlayGate gate() const;
    void play(const Episode& episode);
    void toLogin();
    void showSnack(const QString& text, int durationMs);

    QPointer<QQuickItem> m_viewItem;
    QPointer<MovieDetailScreen> m_screen;
    QMetaObject::Connection m_screenConnection;
    QString m_titleId;
    std::optional<qsizetype> m_pickedRange;
    qsizetype m_rangeIndex = 0;
    bool m_sessioned = false;
    QVariantList m_groups;
    ProviderSubscription m_downloadsSub;
    QString m_downloadsTitleId;
    bool m_vipOpen = false;
    bool m_vipPayments = false;
    QString m_vipBuyLabel;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace kx
