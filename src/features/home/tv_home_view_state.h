// What the TV home page shows, from the home lists, the session, the continue and free
// HD rows, the hero's detail and the donation fund: which body (content, empty, error,
// skeleton), the hero, the rows as two models (the one in the top block and the rest),
// the donation card, and the offline band's watch on the network. Declared inside the
// view:
//
//   TvHomeViewState { id: home; view: root }
#pragma once

#include "platform/provider/provider_container.h"
#include "ui/screen_view_state.h"

#include <memory>

namespace kx {

class NetworkKindChanges;
class TvHomeRowModel;
class WatchHeroInfo;
struct TvHomeSources;

class TvHomeViewState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT

    // "content", "empty", "error" or "skeleton".
    Q_PROPERTY(QString body READ body NOTIFY bodyChanged)
    Q_PROPERTY(bool fromCache READ fromCache NOTIFY bodyChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY bodyChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY bodyChanged)
    Q_PROPERTY(bool errorNetwork READ errorNetwork NOTIFY bodyChanged)
    // Whether the offline band listens to the network's changes.
    Q_PROPERTY(bool watchingNetwork READ watchingNetwork NOTIFY watchingNetworkChanged)

    Q_PROPERTY(bool hasHero READ hasHero NOTIFY heroChanged)
    Q_PROPERTY(bool heroLoading READ heroLoading NOTIFY heroChanged)
    Q_PROPERTY(QString heroTitle READ heroTitle NOTIFY heroChanged)
    Q_PROPERTY(QString heroImage READ heroImage NOTIFY heroChanged)
    Q_PROPERTY(QString heroQualityTag READ heroQualityTag NOTIFY heroChanged)
    Q_PROPERTY(QString heroEpisodeTag READ heroEpisodeTag NOTIFY heroChanged)
    Q_PROPERTY(QString heroDescription READ heroDescription NOTIFY heroChanged)
    Q_PROPERTY(QString heroWatchLabel READ heroWatchLabel NOTIFY heroChanged)

    // The first row (at most one), in the top block; the rows after the donation card.
    Q_PROPERTY(QObject* topRows READ topRows CONSTANT)
    Q_PROPERTY(QObject* laterRows READ laterRows CONSTANT)
    Q_PROPERTY(bool hasFirstRow READ hasFirstRow NOTIFY rowsChanged)

    Q_PROPERTY(bool donateShown READ donateShown NOTIFY donateChanged)
    Q_PROPERTY(QString donateLine READ donateLine NOTIFY donateChanged)
    Q_PROPERTY(QString donateAmountText READ donateAmountText NOTIFY donateChanged)
    Q_PROPERTY(double donateFraction READ donateFraction NOTIFY donateChanged)

public:
    explicit TvHomeViewState(QObject* parent = nullptr);
    ~TvHomeViewState() override;

    // Starts watching in this container (the view's, when not called).
    void attach(ProviderContainer& container);

    QString body() const;
    bool fromCache() const;
    QString errorTitle() const;
    QString errorMessage() const;
    bool errorNetwork() const;
    bool watchingNetwork() const { return m_networkChanges != nullptr; }

    bool hasHero() const { return m_heroInfo != nullptr; }
    bool heroLoading() const;
    QString heroTitle() const;
    QString heroImage() const;
    QString heroQualityTag() const;
    QString heroEpisodeTag() const;
    QString heroDescription() const;
    QString heroWatchLabel() const;

    QObject* topRows() const;
    QObject* laterRows() const;
    bool hasFirstRow() const;

    bool donateShown() const;
    QString donateLine() const;
    QString donateAmountText() const;
    double donateFraction() const;

    // Drops the home lists so that they load again (the empty state's and error state's
    // action).
    Q_INVOKABLE void retry();
    Q_INVOKABLE void push(const QString& location);
    Q_INVOKABLE void openHeroWatch();
    Q_INVOKABLE void openHeroDetail();

signals:
    void bodyChanged();
    void heroChanged();
    void rowsChanged();
    void donateChanged();
    void watchingNetworkChanged();

private:
    void attachToView();
    void homeArrived();
    void rebuildRows();
    void followNetwork();

    ProviderContainer* m_container = nullptr;
    std::unique_ptr<TvHomeSources> m_sources;
    std::unique_ptr<TvHomeRowModel> m_topRows;
    std::unique_ptr<TvHomeRowModel> m_laterRows;
    std::unique_ptr<WatchHeroInfo> m_heroInfo;
    std::unique_ptr<NetworkKindChanges> m_networkChanges;
};

}  // namespace kx
