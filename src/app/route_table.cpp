#include "app/route_table.h"

#include "features/vip/purchase/purchase_logic.h"

#include <QStringList>
#include <QVariantList>

namespace kx {

namespace {

const QUrl shellFrame(QStringLiteral("qrc:/Korvanta/app/AppShell.qml"));
const QUrl errorPage(QStringLiteral("qrc:/Korvanta/app/RouteErrorPage.qml"));
const QUrl homeScreenPage(QStringLiteral("qrc:/Korvanta/features/home/HomeScreen.qml"));
const QUrl loginScreenPage(QStringLiteral("qrc:/Korvanta/features/auth/LoginScreen.qml"));
const QUrl registerScreenPage(QStringLiteral("qrc:/Korvanta/features/auth/RegisterScreen.qml"));
const QUrl forgotPasswordScreenPage(QStringLiteral("qrc:/Korvanta/features/auth/ForgotPasswordScreen.qml"));

using Arguments = QList<QPair<QString, QVariant>>;

// A page whose TV layout shows its own TV view.
Route pageWithTvView(const QString& location, const QString& view, const QString& tvView) {
    return Route::page(location, [view, tvView](const RouteState&) {
        return RoutePage{QUrl(view),
                         {{QStringLiteral("tvPage"), QUrl(tvView)}, {QStringLiteral("tvPageProperties"), QVariantMap()}}};
    });
}

// A page with its own TV view; the named path parameters reach both.
Route::PageBuilder withTvView(const QString& view, const QString& tvView, const QStringList& parameters = {}) {
    return [view, tvView, parameters](const RouteState& s) {
        QVariantMap arguments;
        for (const QString& parameter : parameters)
            arguments.insert(parameter, s.pathParameter(parameter));
        QVariantMap properties{{QStringLiteral("tvPage"), QUrl(tvView)}, {QStringLiteral("tvPageProperties"), arguments}};
        properties.insert(arguments);
        return RoutePage{QUrl(view), properties};
    };
}

// A page built for every layout, without arguments.
Route pageOfFile(const QString& location, const QString& view) {
    return Route::page(location, [view](const RouteState&) { return RoutePage{QUrl(view), {}}; });
}

// A query parameter that is absent reaches the screen as none.
QVariant optionalText(const RouteState& state, const QString& key) {
    const auto value = state.queryParameter(key);
    return value ? QVariant(*value) : QVariant();
}

QString text(const RouteState& state, const QString& key) {
    return state.queryParameter(key).value_or(QString());
}

// The route's query, the first value of each key.
QMap<QString, QString> queryMap(const RouteState& state) {
    QMap<QString, QString> query;
    for (const auto& [key, value] : state.query.items()) {
        if (!query.contains(key))
            query.insert(key, value);
    }
    return query;
}

// The free HD watch page; on TV its own view, with the episode of the query's "tap".
// The page reads its query from its own location: while it is being built the router
// still stands at the page it came from.
RoutePage freeHdWatchPage(const RouteState& s) {
    const QString slug = s.pathParameter(QStringLiteral("slug"));
    return RoutePage{QUrl(QStringLiteral("qrc:/Korvanta/features/free_hd/FreeHdWatchScreen.qml")),
                     {{QStringLiteral("slug"), slug},
                      {QStringLiteral("location"), s.location},
                      {QStringLiteral("tvPage"), QUrl(QStringLiteral("qrc:/Korvanta/features/free_hd/tv/TvFreeHdWatchView.qml"))},
                      {QStringLiteral("tvPageProperties"),
                       QVariantMap{{QStringLiteral("slug"), slug}, {QStringLiteral("tap"), optionalText(s, QStringLiteral("tap"))}}}}};
}

// The TV sign-in by code: the page of "/dang-nhap-tv", which "/dang-nhap" shows on TV too.
RoutePage tvLoginScreen(const RouteState&) {
    return RoutePage{QUrl(QStringLiteral("qrc:/Korvanta/features/tv_login/TvLoginScreen.qml")), {}};
}

// A sign-in page, handed the TV sign-in page for the TV layout.
Route::PageBuilder signInScreen(const QUrl& page, const QString& name) {
    return [page, name](const RouteState& state) {
        const RoutePage tv = tvLoginScreen(state);
        return RoutePage{page,
                         {
                             {QStringLiteral("screen"), name},
                             {QStringLiteral("tvPage"), tv.component},
                             {QStringLiteral("tvPageProperties"), tv.properties},
                         }};
    };
}

std::vector<Route> shellRoutes() {
    std::vector<Route> routes;
    routes.push_back(Route::page(QStringLiteral("/"), [](const RouteState&) {
        return RoutePage{homeScreenPage, {{QStringLiteral("screen"), QStringLiteral("HomeScreen")}}};
    }));
    routes.push_back(Route::page(QStringLiteral("/tim-kiem"), [](const RouteState& s) {
        return RoutePage{QUrl(QStringLiteral("qrc:/Korvanta/features/search/SearchScreen.qml")),
                         {{QStringLiteral("q"), optionalText(s, QStringLiteral("q"))}}};
    }));
    routes.push_back(Route::page(QStringLiteral("/the-loai"), [](const RouteState& s) {
        QVariantMap query;
        for (const auto& [key, value] : s.query.items()) {
            if (!query.contains(key))
                query.insert(key, value);
        }
        return RoutePage{QUrl(QStringLiteral("qrc:/Korvanta/features/genres/GenresScreen.qml")),
                         {
                             {QStringLiteral("screen"), QStringLiteral("GenresScreen")},
                             {QStringLiteral("routeQuery"), query},
                         }};
    }));
    routes.push_back(pageOfFile(QStringLiteral("/lich-chieu"), QStringLiteral("qrc:/Korvanta/features/schedule/ScheduleScreen.qml")));
    routes.push_back(pageOfFile(QStringLiteral("/bang-xep-hang"), QStringLiteral("qrc:/Korvanta/features/ranking/RankingScreen.qml")));
    routes.push_back(pageOfFile(QStringLiteral("/tu-bao-cac"), QStringLiteral("qrc:/Korvanta/features/shop/ShopScreen.qml")));
    routes.push_back(pageOfFile(QStringLiteral("/thong-bao"), QStringLiteral("qrc:/Korvanta/features/notifications/NotificationsScreen.qml")));
    routes.push_back(pageOfFile(QStringLiteral("/yeu-thich"), QStringLiteral("qrc:/Korvanta/features/library/FavoritesScreen.qml")));
    routes.push_back(pageOfFile(QStringLiteral("/lich-su-xem"), QStringLiteral("qrc:/Korvanta/features/library/HistoryScreen.qml")));
    routes.push_back(pageOfFile(QStringLiteral("/da-tai"), QStringLiteral("qrc:/Korvanta/features/downloads/DownloadsScreen.qml")));
    routes.push_back(Route::page(QStringLiteral("/tai-khoan"), [](const RouteState&) {
        return RoutePage{QUrl(QStringLiteral("qrc:/Korvanta/features/account/hub/AccountScreen.qml")),
                         {
                             {QStringLiteral("screen"), QStringLiteral("AccountScreen")},
                             {QStringLiteral("tvPage"), QUrl(QStringLiteral("qrc:/Korvanta/features/account/tv/TvAccountView.qml"))},
                             {QStringLiteral("tvPageProperties"), QVariantMap()},
                         }};
    }));
    routes.push_back(pageWithTvView(QStringLiteral("/ho-so"),
                                    QStringLiteral("qrc:/Korvanta/features/account/profile/ProfileScreen.qml"),
                                    QStringLiteral("qrc:/Korvanta/features/account/tv/TvProfileView.qml")));
    routes.push_back(pageWithTvView(QStringLiteral("/cai-dat"),
                                    QStringLiteral("qrc:/Korvanta/features/account/settings/SettingsScreen.qml"),
                                    QStringLiteral("qrc:/Korvanta/features/account/tv/TvSettingsView.qml")));
    routes.push_back(pageWithTvView(QStringLiteral("/bao-mat"),
                                    QStringLiteral("qrc:/Korvanta/features/account/security/SecurityScreen.qml"),
                                    QStringLiteral("qrc:/Korvanta/features/account/tv/TvSecurityView.qml")));
    routes.push_back(pageWithTvView(QStringLiteral("/thiet-bi"),
                                    QStringLiteral("qrc:/Korvanta/features/account/devices/DevicesScreen.qml"),
                                    QStringLiteral("qrc:/Korvanta/features/account/tv/TvDevicesView.qml")));
    routes.push_back(pageOfFile(QStringLiteral("/donate"), QStringLiteral("qrc:/Korvanta/features/donate/DonateScreen.qml")));
    routes.push_back(Route::page(QStringLiteral("/mua-vip"), [](const RouteState& s) {
        return RoutePage{QUrl(QStringLiteral("qrc:/Korvanta/features/vip/purchase/BuyVipScreen.qml")),
                         {{QStringLiteral("fromMovie"), vipOpenedFromMovie(queryMap(s))},
                          {QStringLiteral("tvPage"), QUrl(QStringLiteral("qrc:/Korvanta/features/vip/tv/TvBuyVipView.qml"))},
                          {QStringLiteral("tvPageProperties"), QVariantMap()}}};
    }));
    routes.push_back(pageOfFile(QStringLiteral("/lich-su-thanh-toan"),
                                QStringLiteral("qrc:/Korvanta/features/vip/history/PaymentHistoryScreen.qml")));
    routes.push_back(Route::page(QStringLiteral("/do-toc-do"), [](const RouteState& s) {
        // The variant rates the speed test judges: one, 4K at 26000 kbit/s.
        const QVariantMap uhd{{QStringLiteral("label"), QStringLiteral("4K")}, {QStringLiteral("kbps"), 26000}};
        Q_UNUSED(s);
        return RoutePage{QUrl(QStringLiteral("qrc:/Korvanta/features/network/SpeedTestScreen.qml")),
                         {{QStringLiteral("variantRates"), QVariantList{uhd}}}};
    }));
    routes.push_back(pageOfFile(QStringLiteral("/cap-nhat"), QStringLiteral("qrc:/Korvanta/features/update/AppUpdateScreen.qml")));
    routes.push_back(Route::page(QStringLiteral("/xac-nhan-tv"), [](const RouteState& s) {
        return RoutePage{QUrl(QStringLiteral("qrc:/Korvanta/features/tv_approve/ApproveTvScreen.qml")),
                         {{QStringLiteral("code"), text(s, QStringLiteral("code"))}}};
    }));

    routes.push_back(Route::page(
        QStringLiteral("/phim/:alias"),
        [](const RouteState& s) {
            return RoutePage{QUrl(QStringLiteral("qrc:/Korvanta/features/movie/MovieDetailScreen.qml")),
                             {
                                 {QStringLiteral("screen"), QStringLiteral("MovieDetailScreen")},
                                 {QStringLiteral("movieAlias"), s.pathParameter(QStringLiteral("alias"))},
                             }};
        },
        {
            Route::page(QStringLiteral("anh"),
                        [](const RouteState& s) {
                            const QString alias = s.pathParameter(QStringLiteral("alias"));
                            const int initialIndex = decimalOr(text(s, QStringLiteral("i")), 0);
                            return RoutePage{QUrl(QStringLiteral("qrc:/Korvanta/features/gallery/MovieGalleryScreen.qml")),
                                             {
                                                 {QStringLiteral("alias"), alias},
                                                 {QStringLiteral("initialIndex"), initialIndex},
                                             }};
                        }),
            Route::page(QStringLiteral("binh-luan"),
                        [](const RouteState& s) {
                            // One page for every layout: TV shows the phone body.
                            return RoutePage{QUrl(QStringLiteral("qrc:/Korvanta/features/comments/CommentsScreen.qml")),
                                             {
                                                 {QStringLiteral("alias"), s.pathParameter(QStringLiteral("alias"))},
                                                 {QStringLiteral("thread"), optionalText(s, QStringLiteral("luong"))},
                                                 {QStringLiteral("highlight"), optionalText(s, QStringLiteral("bl"))},
                                             }};
                        }),
        }));

    // "cua-toi" comes before ":slug": /truyen/cua-toi is the library, never a story.
    routes.push_back(Route::page(
        QStringLiteral("/truyen"),
        [](const RouteState& s) {
            return RoutePage{QUrl(QStringLiteral("qrc:/Korvanta/features/story/StoryListScreen.qml")),
                             {{QStringLiteral("author"), text(s, QStringLiteral("tacgia"))}}};
        },
        {
            Route::page(QStringLiteral("cua-toi"),
                        [](const RouteState& s) {
                            const int tab = s.queryParameter(QStringLiteral("tab")) == QStringLiteral("yeu-thich") ? 1 : 0;
                            return RoutePage{QUrl(QStringLiteral("qrc:/Korvanta/features/story/StoryLibraryScreen.qml")),
                                             {{QStringLiteral("initialTab"), tab}}};
                        }),
            Route::page(QStringLiteral(":slug"),
                        [](const RouteState& s) {
                            return RoutePage{QUrl(QStringLiteral("qrc:/Korvanta/features/story/StoryDetailScreen.qml")),
                                             {{QStringLiteral("slug"), s.pathParameter(QStringLiteral("slug"))}}};
                        },
                        {
                            Route::page(QStringLiteral(":n"),
                                        [](const RouteState& s) {
                                            const Arguments arguments{
                                                {QStringLiteral("slug"), s.pathParameter(QStringLiteral("slug"))},
                                                {QStringLiteral("chapter"), decimalOr(s.pathParameter(QStringLiteral("n")), 1)},
                                                {QStringLiteral("autoplay"), s.queryParameter(QStringLiteral("nghe")) == QStringLiteral("1")}};
                                            QVariantMap page;
                                            for (const auto& [name, value] : arguments)
                                                page.insert(name, value);
                                            return RoutePage{QUrl(QStringLiteral("qrc:/Korvanta/features/story/StoryReaderScreen.qml")), page};
                                        }),
                        }),
        }));

    routes.push_back(Route::page(
        QStringLiteral("/hoat-hinh"),
        withTvView(QStringLiteral("qrc:/Korvanta/features/free_hd/FreeHdListScreen.qml"),
                   QStringLiteral("qrc:/Korvanta/features/free_hd/tv/TvFreeHdListView.qml")),
        {
            Route::page(QStringLiteral(":slug"),
                        withTvView(QStringLiteral("qrc:/Korvanta/features/free_hd/FreeHdDetailScreen.qml"),
                                   QStringLiteral("qrc:/Korvanta/features/free_hd/tv/TvFreeHdDetailView.qml"), {QStringLiteral("slug")}),
                        {
                            Route::page(QStringLiteral("xem"), freeHdWatchPage),
                        }),
        }));
    return routes;
}

// A sign-in step screen: it reads what it needs from the session and the location.
Route authStepPage(const QString& path, const QString& screenName) {
    const QUrl url(QStringLiteral("qrc:/Korvanta/features/auth/") + screenName + QStringLiteral(".qml"));
    return Route::page(path, [url, screenName](const RouteState&) {
        return RoutePage{url, {{QStringLiteral("screen"), screenName}}};
    });
}

std::vector<Route> windowRoutes() {
    std::vector<Route> routes;
    routes.push_back(Route::page(QStringLiteral("/dang-nhap"), signInScreen(loginScreenPage, QStringLiteral("LoginScreen"))));
    routes.push_back(
        Route::page(QStringLiteral("/dang-ky"), signInScreen(registerScreenPage, QStringLiteral("RegisterScreen"))));
    routes.push_back(Route::page(QStringLiteral("/quen-mat-khau"),
                                 signInScreen(forgotPasswordScreenPage, QStringLiteral("ForgotPasswordScreen"))));
    routes.push_back(authStepPage(QStringLiteral("/cau-hoi-bi-mat"), QStringLiteral("SecurityQuestionScreen")));
    routes.push_back(authStepPage(QStringLiteral("/gioi-han-thiet-bi"), QStringLiteral("DeviceLimitScreen")));
    routes.push_back(authStepPage(QStringLiteral("/doi-mat-khau"), QStringLiteral("ForcePasswordChangeScreen")));
    routes.push_back(Route::page(QStringLiteral("/dang-nhap-tv"), tvLoginScreen));
    routes.push_back(Route::page(QStringLiteral("/thanh-toan"), [](const RouteState& s) {
        const QVariantMap order{{QStringLiteral("orderCode"), text(s, QStringLiteral("order"))},
                                {QStringLiteral("fromMovie"), vipOpenedFromMovie(queryMap(s))}};
        QVariantMap properties = order;
        properties.insert(QStringLiteral("tvPage"), QUrl(QStringLiteral("qrc:/Korvanta/features/vip/tv/TvPaymentView.qml")));
        properties.insert(QStringLiteral("tvPageProperties"), order);
        return RoutePage{QUrl(QStringLiteral("qrc:/Korvanta/features/vip/purchase/PaymentScreen.qml")), properties};
    }));
    routes.push_back(Route::page(QStringLiteral("/xem"), [](const RouteState& s) {
        // From the route the watch screen runs on its own page, not in the shared player.
        return RoutePage{QUrl(QStringLiteral("qrc:/Korvanta/features/player/WatchScreen.qml")),
                         {{QStringLiteral("movieAlias"), text(s, QStringLiteral("phim"))},
                          {QStringLiteral("episodeId"), text(s, QStringLiteral("tap"))},
                          {QStringLiteral("inSharedHost"), false},
                          {QStringLiteral("fullscreen"), false},
                          {QStringLiteral("generation"), 0}}};
    }));
    routes.push_back(Route::page(QStringLiteral("/dang-xem-may-khac"), [](const RouteState&) {
        return RoutePage{QUrl(QStringLiteral("qrc:/Korvanta/features/player/OtherDeviceScreen.qml")),
                         {{QStringLiteral("screen"), QStringLiteral("OtherDeviceScreen")}}};
    }));
    return routes;
}

}  // namespace

int decimalOr(const QString& text, int fallback) {
    const qsizetype digitsFrom = (text.startsWith(u'-') || text.startsWith(u'+')) ? 1 : 0;
    if (text.size() == digitsFrom)
        return fallback;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return fallback;
    }
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : fallback;
}

std::vector<Route> appRoutes() {
    std::vector<Route> routes;
    routes.push_back(Route::shell(RoutePage{shellFrame, {}}, shellRoutes()));
    for (Route& route : windowRoutes())
        routes.push_back(std::move(route));
    return routes;
}

QList<QUrl> firstPageViews() {
    return {shellFrame, homeScreenPage};
}

RoutePage routeErrorPage(const RouteError& error) {
    QString kind;
    QString title = QStringLiteral("Lỗi điều hướng");
    QString message;
    switch (error.kind) {
    case RouteError::Kind::notFound:
        kind = QStringLiteral("notFound");
        title = QStringLiteral("Không tìm thấy trang");
        message = QStringLiteral("Địa chỉ này không có trong ứng dụng.");
        break;
    case RouteError::Kind::tooManyRedirects:
        kind = QStringLiteral("tooManyRedirects");
        message = QStringLiteral("Trang này chuyển hướng quá nhiều lần.");
        break;
    case RouteError::Kind::failed:
        kind = QStringLiteral("failed");
        message = QStringLiteral("Không mở được trang này.");
        break;
    }
    return RoutePage{errorPage,
                     {
                         {QStringLiteral("kind"), kind},
                         {QStringLiteral("title"), title},
                         {QStringLiteral("message"), message},
                         {QStringLiteral("location"), error.location},
                         {QStringLiteral("homeLabel"), QStringLiteral("Về trang chủ")},
                         {QStringLiteral("homeLocation"), QStringLiteral("/")},
                     }};
}

}  // namespace kx
