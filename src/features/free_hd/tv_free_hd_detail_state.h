// The page of one free title on TV: backdrop, facts and the play button on the left, the
// episode list with server and range chips on the right. The picked server (among those
// with episodes) and range last as long as the page and survive a reload; a reload keeps
// the content or the error panel until the new answer.
#pragma once

#include "services/free_hd/free_hd_models.h"
#include "features/free_hd/free_hd_rules.h"
#include "ui/tv/tv_error_state.h"
#include "platform/provider/async_value.h"
#include "platform/provider/provider_container.h"
#include "ui/screen_view_state.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kx {

class Router;

class TvFreeHdDetailState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY changed)
    // "skeleton", "error" or "content".
    Q_PROPERTY(QString bodyView READ bodyView NOTIFY changed)
    Q_PROPERTY(kx::TvErrorTexts errorTexts READ errorTexts NOTIFY changed)
    // "name", "backdrop", "meta", "genres", "description".
    Q_PROPERTY(QVariantMap title READ title NOTIFY changed)
    // "Xem tập mới nhất · Tập 120"; empty without episodes (no play button).
    Q_PROPERTY(QString playLabel READ playLabel NOTIFY changed)
    Q_PROPERTY(bool has4k READ has4k NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    // Maps of "label" and "selected"; empty with fewer than two.
    Q_PROPERTY(QVariantList serverChips READ serverChips NOTIFY changed)
    Q_PROPERTY(QVariantList rangeChips READ rangeChips NOTIFY changed)
    // The range in force: maps of "key", "name", "spoken" and "latest".
    Q_PROPERTY(QVariantList cells READ cells NOTIFY changed)
    // "grid", "error" or "empty".
    Q_PROPERTY(QString episodesView READ episodesView NOTIFY changed)

public:
    explicit TvFreeHdDetailState(QObject* parent = nullptr);
    ~TvFreeHdDetailState() override;

    QString slug() const { return m_slug; }
    void setSlug(const QString& slug);

    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);

    QString bodyView() const;
    TvErrorTexts errorTexts() const;
    std::optional<FreeHdDetail> detail() const;
    QVariantMap title() const;
    QString playLabel() const;
    bool has4k() const;
    QString countText() const;
    QVariantList serverChips() const;
    QVariantList rangeChips() const;
    QVariantList cells() const;
    QString episodesView() const;

    // Worked out from the picks and the data at every use.
    QList<FreeHdServer> serversWithEpisodes() const;
    std::optional<int> serverInForce() const;
    QList<FreeHdEpisode> episodeList() const;
    QList<TvEpRange> ranges() const;
    std::optional<int> rangeInForce() const;

    Q_INVOKABLE void pickServer(int index);
    Q_INVOKABLE void pickRange(int index);
    Q_INVOKABLE void retry();
    Q_INVOKABLE void watch(const QString& key);
    Q_INVOKABLE void watchLatest();
    Q_INVOKABLE void open4k();

signals:
    void changed();

private:
    ProviderContainer* m_container = nullptr;
    QPointer<Router> m_router;
    QString m_slug;
    std::optional<AsyncValue<FreeHdDetail>> m_detail;
    int m_serverIndex = 0;
    std::optional<int> m_rangeIndex;
    ProviderSubscription m_detailSub;
};

// "12 tập" without a known total, else "12/24 tập" whatever the two numbers are.
QString tvEpisodeCountText(qint64 count, std::optional<qint64> total);

}  // namespace kx
