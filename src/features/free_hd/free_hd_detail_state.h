// The page of one free title on phone and desktop: its facts and description, the
// latest episode to play, the link to the service's own 4K edition, and the episode list
// with its server and range picks, which last as long as the page and survive a reload.
#pragma once

#include "services/free_hd/free_hd_models.h"
#include "features/free_hd/free_hd_error_view.h"
#include "features/free_hd/free_hd_rules.h"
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

class FreeHdDetailState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY changed)
    // "hidden", "skeleton", "error" or "title".
    Q_PROPERTY(QString bodyView READ bodyView NOTIFY changed)
    Q_PROPERTY(kx::FreeHdErrorTexts errorTexts READ errorTexts NOTIFY changed)
    // "name", "originName", "thumb", "backdrop", "description", "facts", "genres".
    Q_PROPERTY(QVariantMap title READ title NOTIFY changed)
    // "Xem tập mới nhất · Tập 120"; empty without episodes.
    Q_PROPERTY(QString playLabel READ playLabel NOTIFY changed)
    // "Xem từ tập 1"; empty unless the title has more than one episode.
    Q_PROPERTY(QString fromLabel READ fromLabel NOTIFY changed)
    Q_PROPERTY(bool has4k READ has4k NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    // Maps of "label", "selected"; empty with fewer than two.
    Q_PROPERTY(QVariantList serverPills READ serverPills NOTIFY changed)
    Q_PROPERTY(QVariantList rangePills READ rangePills NOTIFY changed)
    // The shown episodes: maps of "key", "name", "spoken", "current".
    Q_PROPERTY(QVariantList cells READ cells NOTIFY changed)
    // "error", "grid" or "empty".
    Q_PROPERTY(QString episodesView READ episodesView NOTIFY changed)
    Q_PROPERTY(bool descExpanded READ descExpanded NOTIFY changed)

public:
    explicit FreeHdDetailState(QObject* parent = nullptr);
    ~FreeHdDetailState() override;

    QString slug() const { return m_slug; }
    void setSlug(const QString& slug);

    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);

    QString bodyView() const;
    FreeHdErrorTexts errorTexts() const;
    std::optional<FreeHdDetail> detail() const;
    QVariantMap title() const;
    QString playLabel() const;
    QString fromLabel() const;
    bool has4k() const;
    QString countText() const;
    QVariantList serverPills() const;
    QVariantList rangePills() const;
    QVariantList cells() const;
    QString episodesView() const;
    bool descExpanded() const { return m_descExpanded; }

    // Worked out from the picks and the data at every use.
    std::optional<QString> serverInForce() const;
    QList<FreeHdEpisode> episodeList() const;
    QList<FreeHdRange> ranges() const;
    int rangeInForce() const;

    Q_INVOKABLE void pickServer(const QString& name);
    Q_INVOKABLE void pickRange(int index);
    Q_INVOKABLE void toggleDescription();
    // Fetches the title again, with the skeleton meanwhile; the picks stay.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void watch(const QString& key);
    Q_INVOKABLE void watchLatest();
    Q_INVOKABLE void watchFirst();
    Q_INVOKABLE void open4k();
    Q_INVOKABLE void back();

signals:
    void changed();

private:
    std::optional<QString> latestKey() const;

    ProviderContainer* m_container = nullptr;
    QPointer<Router> m_router;
    QString m_slug;
    bool m_enabled = true;
    bool m_retrying = false;
    std::optional<AsyncValue<FreeHdDetail>> m_detail;
    std::optional<QString> m_server;
    std::optional<int> m_rangeIndex;
    bool m_descExpanded = false;
    ProviderSubscription m_enabledSub;
    ProviderSubscription m_detailSub;
};

}  // namespace kx
