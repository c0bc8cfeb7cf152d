// What the home page shows on phone and desktop, from the home lists, the session, the
// switches and the rows' own providers: which body (content, error, skeleton), which
// sections and their texts, the cards, and the page's actions (reload, favourite, the
// country tab, navigation). Declared inside the view:
//
//   HomeViewState { id: home; view: root; desktop: true }
#pragma once

#include "platform/provider/provider_container.h"
#include "ui/screen_view_state.h"

#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace kx {

class WatchHeroInfo;
struct HomeViewSources;

class HomeViewState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool desktop READ desktop WRITE setDesktop NOTIFY sessionChanged)

    // "content", "error" or "skeleton".
    Q_PROPERTY(QString body READ body NOTIFY bodyChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY bodyChanged)
    Q_PROPERTY(bool fromCache READ fromCache NOTIFY bodyChanged)
    Q_PROPERTY(bool allEmpty READ allEmpty NOTIFY listsChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY bodyChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY bodyChanged)
    Q_PROPERTY(bool errorNetwork READ errorNetwork NOTIFY bodyChanged)
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY unreadChanged)

    Q_PROPERTY(bool signedIn READ signedIn NOTIFY sessionChanged)
    Q_PROPERTY(bool paymentsOpen READ paymentsOpen NOTIFY sessionChanged)
    Q_PROPERTY(bool renewalDue READ renewalDue NOTIFY sessionChanged)
    // The layout's renewal text: days alone on phone, with the date on desktop.
    Q_PROPERTY(QString renewalText READ renewalText NOTIFY sessionChanged)
    // The phone line: the text + " · Gia hạn" while payments are open.
    Q_PROPERTY(QString renewalLine READ renewalLine NOTIFY sessionChanged)
    Q_PROPERTY(QString renewalSpokenLabel READ renewalSpokenLabel NOTIFY sessionChanged)
    Q_PROPERTY(bool showVipPromo READ showVipPromo NOTIFY sessionChanged)
    Q_PROPERTY(QString vipPromoTitle READ vipPromoTitle CONSTANT)
    Q_PROPERTY(QString vipPromoSubtitle READ vipPromoSubtitle NOTIFY sessionChanged)
    // Maps of "label", "path" and "icon" (a name of the icon set).
    Q_PROPERTY(QVariantList shortcuts READ shortcuts NOTIFY sessionChanged)

    // Poster cards: maps of "key", "alias", "title", "image", "subtitle", "cornerLabel", "path".
    Q_PROPERTY(QVariantList latestCards READ latestCards NOTIFY listsChanged)
    Q_PROPERTY(QVariantList filteredLatestCards READ filteredLatestCards NOTIFY listsChanged)
    Q_PROPERTY(QVariantList hotCards READ hotCards NOTIFY listsChanged)
    Q_PROPERTY(QVariantList popularCards READ popularCards NOTIFY listsChanged)
    Q_PROPERTY(QVariantList airingCards READ airingCards NOTIFY listsChanged)
    Q_PROPERTY(QString airingPath READ airingPath CONSTANT)
    // The selected country tab of the "latest" section: 0 all, 1 china, 2 japan.
    Q_PROPERTY(int countryTab READ countryTab WRITE setCountryTab NOTIFY listsChanged)
    // Maps of "label", "key" for the three tabs in order.
    Q_PROPERTY(QVariantList countryTabs READ countryTabs CONSTANT)

    Q_PROPERTY(bool hasHero READ hasHero NOTIFY heroChanged)
    Q_PROPERTY(bool heroLoading READ heroLoading NOTIFY heroChanged)
    Q_PROPERTY(QString heroTitle READ heroTitle NOTIFY heroChanged)
    Q_PROPERTY(QString heroImage READ heroImage NOTIFY heroChanged)
    Q_PROPERTY(QString heroQualityTag READ heroQualityTag NOTIFY heroChanged)
    Q_PROPERTY(QString heroEpisodeTag READ heroEpisodeTag NOTIFY heroChanged)
    Q_PROPERTY(QString heroLanguageLine READ heroLanguageLine NOTIFY heroChanged)
    Q_PROPERTY(QString heroDescriptionLine READ heroDescriptionLine NOTIFY heroChanged)
    Q_PROPERTY(QString heroWatchLabel READ heroWatchLabel NOTIFY heroChanged)
    Q_PROPERTY(bool heroFavorite READ heroFavorite NOTIFY heroChanged)
    Q_PROPERTY(QString heroFavoriteLabel READ heroFavoriteLabel NOTIFY heroChanged)
    Q_PROPERTY(bool heroCanFavorite READ heroCanFavorite NOTIFY heroChanged)

    // "signin", "loading", "cards" or "none" (the section takes no space).
    Q_PROPERTY(QString continueMode READ continueMode NOTIFY continueChanged)
    // Maps of "title", "subtitle", "image", "progress", "path".
    Q_PROPERTY(QVariantList continueCards READ continueCards NOTIFY continueChanged)

    Q_PROPERTY(bool freeHdShown READ freeHdShown NOTIFY freeHdChanged)
    Q_PROPERTY(bool freeHdLoading READ freeHdLoading NOTIFY freeHdChanged)
    // Maps of "key", "name", "image", "badge", "path".
    Q_PROPERTY(QVariantList freeHdCards READ freeHdCards NOTIFY freeHdChanged)

    Q_PROPERTY(bool donateShown READ donateShown NOTIFY donateChanged)
    Q_PROPERTY(QString donateLine READ donateLine NOTIFY donateChanged)
    Q_PROPERTY(QString donateAmountText READ donateAmountText NOTIFY donateChanged)
    Q_PROPERTY(double donateFraction READ donateFraction NOTIFY donateChanged)

    // Maps of "slug", "title", "author", "chapters", "audio", "path"; at most 10.
    Q_PROPERTY(QVariantList storyCards READ storyCards NOTIFY storiesChanged)

public:
    static inline const QString snackFavoriteFailed = QStringLiteral("Không lưu được yêu thích, thử lại sau");

    explicit HomeViewState(QObject* parent = nullptr);
    ~HomeViewState() override;

    // Starts watching in this container (the view's, when not called).
    void attach(ProviderContainer& container);

    bool desktop() const { return m_desktop; }
    void setDesktop(bool desktop);

    QString body() const;
    bool loading() const;
    bool fromCache() const;
    bool allEmpty() const;
    QString errorTitle() const;
    QString errorMessage() const;
    bool errorNetwork() const;
    int unreadCount() const;

    bool signedIn() const;
    bool paymentsOpen() const;
    bool renewalDue() const;
    QString renewalText() const;
    QString renewalLine() const;
    QString renewalSpokenLabel() const;
    bool showVipPromo() const;
    QString vipPromoTitle() const;
    QString vipPromoSubtitle() const;
    QVariantList shortcuts() const;

    QVariantList latestCards() const;
    QVariantList filteredLatestCards() const;
    QVariantList hotCards() const;
    QVariantList popularCards() const;
    QVariantList airingCards() const;
    QString airingPath() const;
    int countryTab() const { return m_countryTab; }
    void setCountryTab(int tab);
    QVariantList countryTabs() const;

    bool hasHero() const;
    bool heroLoading() const;
    QString heroTitle() const;
    QString heroImage() const;
    QString heroQualityTag() const;
    QString heroEpisodeTag() const;
    QString heroLanguageLine() const;
    QString heroDescriptionLine() const;
    QString heroWatchLabel() const;
    bool heroFavorite() const;
    QString heroFavoriteLabel() const;
    bool heroCanFavorite() const;

    QString continueMode() const;
    QVariantList continueCards() const;
    // The desktop row in `width`: a map of "count" and "cardWidth".
    Q_INVOKABLE QVariantMap continueColumns(double width) const;

    bool freeHdShown() const;
    bool freeHdLoading() const;
    QVariantList freeHdCards() const;

    bool donateShown() const;
    QString donateLine() const;
    QString donateAmountText() const;
    double donateFraction() const;

    QVariantList storyCards() const;

    // The desktop page: after the first frame, when nothing or only a focus scope has the
    // focus, the view takes it so that the reload keys work without a click.
    Q_INVOKABLE void focusAfterFirstFrame();
    Q_INVOKABLE bool isReloadKey(int key, int modifiers) const;

    // Reloads everything the page shows, unless the home lists are loading already.
    Q_INVOKABLE void reload();
    // The error state's retry: loads the home lists again.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void push(const QString& location);
    // The search button replaces the home page.
    Q_INVOKABLE void replace(const QString& location);
    // Signed out: the sign-in page; otherwise marks or unmarks the hero, and on failure a
    // snack tells so (the mark is already back).
    Q_INVOKABLE void toggleHeroFavorite();
    // The desktop hero's watch button: the latest episode's watch page, else the title page.
    Q_INVOKABLE void openHeroWatch();
    Q_INVOKABLE void openHeroDetail();

signals:
    void bodyChanged();
    void listsChanged();
    void heroChanged();
    void sessionChanged();
    void unreadChanged();
    void continueChanged();
    void freeHdChanged();
    void donateChanged();
    void storiesChanged();

private:
    void attachToView();
    void homeArrived();
    void rebuildHero();
    void showSnack(const QString& text);

    ProviderContainer* m_container = nullptr;
    std::unique_ptr<HomeViewSources> m_sources;
    std::unique_ptr<WatchHeroInfo> m_heroInfo;
    bool m_desktop = false;
    int m_countryTab = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace kx
