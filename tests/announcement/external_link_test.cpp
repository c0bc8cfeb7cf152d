// Opening links from the configuration and the terms page: refused addresses never
// reach the launcher and leave a snack bar with the address; a launcher that fails or
// answers false counts as not opened. Also the short forms and the terms address.
#include "announcement_fixture.h"
#include "core/env.h"
#include "features/account/settings/terms_link.h"
#include "services/links/external_link.h"
#include "qml_view_fixture.h"
#include "qt_printers.h"
#include "test_support.h"
#include "ui/screen_context.h"
#include "ui/snack_bar_messenger.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ShortForms, LinkDropsOneTrailingSlashUrlOnlyTheScheme) {
    struct Case {
        QString address;
        QString link;
        QString url;
    };
    const Case cases[] = {
        {"https://zalo.korvanta.example/g/", "zalo.korvanta.example/g", "zalo.korvanta.example/g/"},
        {"https://h.example//", "h.example/", "h.example//"},
        {"HTTPS://h.example/a", "HTTPS://h.example/a", "HTTPS://h.example/a"},
        {"http://h.example/", "http://h.example", "http://h.example/"},
        {"https://https://h", "https://h", "https://h"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        EXPECT_EQ(kx::shortLink(c.address), c.link);
        EXPECT_EQ(kx::shortUrl(c.address), c.url);
    }
}

TEST(TermsUrlFor, BaseWithOneSlashOrNone) {
    struct Case {
        QString base;
        std::optional<QString> url;
    };
    const Case cases[] = {
        {"https://h/x///", QString("https://h/x/dieu-khoan")},
        {" https://Korvanta.example ", QString("https://korvanta.example/dieu-khoan")},
        {"https://h.example:8443/api", QString("https://h.example:8443/api/dieu-khoan")},
        {"http://h.example", std::nullopt},
        {"https://user@h.example", std::nullopt},
        {"https://h.example/?a=1", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base.toStdString());
        EXPECT_EQ(kx::termsUrlFor(c.base), c.url);
    }
}

// A small QML page supplies the root item through which the link functions find their snack bar.
// Each test calls useLauncher() before context(), because context() passes on the container that
// useLauncher() creates.
class LinkPage : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(page.load(kxtest::besideTest(__FILE__, "LinkPageSample.qml"))) << page.errors().toStdString();
    }
    // The same launcher serves configuration links and the terms page, and the terms address is
    // fixed, so no configuration has to load.
    void useLauncher(kx::UrlLauncher launcher) {
        container = std::make_unique<kx::ProviderContainer>(std::vector<kx::Override>{
            kx::externalLinkLauncherProvider.overrideWithValue(launcher),
            kx::termsUrlLauncherProvider.overrideWithValue(launcher),
            kx::termsUrlProvider.overrideWithValue(QString("https://korvanta.example/dieu-khoan"))});
    }
    kx::ScreenContext context() { return kx::ScreenContext(page.root(), container.get(), nullptr); }
    kx::SnackBarMessenger* snacks() { return kx::SnackBarMessenger::of(page.root()); }

    kxtest::QmlViewFixture page;
    std::unique_ptr<kx::ProviderContainer> container;
    QList<QUrl> launched;
};

TEST_F(LinkPage, RefusedAddressesNeverReachTheLauncher) {
    useLauncher([this](QUrl url) -> QCoro::Task<bool> {
        launched << url;
        co_return true;
    });
    struct Case {
        QString address;
        QString shown;
    };
    const Case cases[] = {
        {"http://zalo.korvanta.example/g", "http://zalo.korvanta.example/g"},
        {"https://ai@zalo.korvanta.example/g/", "ai@zalo.korvanta.example/g"},
        {"https://zalo.korvanta.example:8443/g", "zalo.korvanta.example:8443/g"},
        {"https://zalo.korvanta.example/g h", "zalo.korvanta.example/g h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        // Clears the previous row's message, so that it cannot pass for this row's answer.
        snacks()->hideCurrent();
        EXPECT_FALSE(kxtest::await(kx::openExternalLink(context(), c.address)));
        ASSERT_TRUE(snacks()->showing());
        EXPECT_EQ(snacks()->text(), "Không mở được link. Mở trên máy khác: " + c.shown);
    }
    EXPECT_TRUE(launched.isEmpty());

    snacks()->hideCurrent();
    // 443 is the default port for https, so this address is accepted where 8443 was refused, and
    // the launcher receives it without the port.
    EXPECT_TRUE(kxtest::await(kx::openExternalLink(context(), "https://zalo.korvanta.example:443/g")));
    EXPECT_EQ(launched, QList<QUrl>({QUrl("https://zalo.korvanta.example/g")}));
    EXPECT_FALSE(snacks()->showing());
}

TEST_F(LinkPage, ALauncherThatFailsIsNotOpened) {
    useLauncher([](QUrl) -> QCoro::Task<bool> {
        throw std::runtime_error("no browser");
        // Never reached, but it makes the lambda a coroutine. The exception then travels in the
        // returned task and appears when that is awaited, instead of being thrown by the call
        // itself.
        co_return true;
    });
    EXPECT_FALSE(kxtest::await(kx::openExternalLink(context(), "https://zalo.korvanta.example/g/")));
    EXPECT_EQ(snacks()->text(), "Không mở được link. Mở trên máy khác: zalo.korvanta.example/g");
    snacks()->hideCurrent();
    // The terms page has its own message and gives the address in full, with scheme, unlike the
    // short form used for other links.
    kxtest::await(kx::openTermsInBrowser(context()));
    EXPECT_EQ(snacks()->text(), "Không mở được trình duyệt. Mở trang trên máy khác: https://korvanta.example/dieu-khoan");
}

TEST_F(LinkPage, TermsOpenerAnsweringFalseGivesTheWholeAddress) {
    useLauncher([this](QUrl url) -> QCoro::Task<bool> {
        launched << url;
        co_return false;
    });
    kxtest::await(kx::openTermsInBrowser(context()));
    // The launcher did receive the address; its answer of false alone brings up the message.
    EXPECT_EQ(launched, QList<QUrl>({QUrl("https://korvanta.example/dieu-khoan")}));
    EXPECT_EQ(snacks()->text(), "Không mở được trình duyệt. Mở trang trên máy khác: https://korvanta.example/dieu-khoan");

    // Only its own host, only https.
    EXPECT_FALSE(kxtest::await(kx::openTermsUrl("http://korvanta.example/dieu-khoan", [](QUrl) -> QCoro::Task<bool> { co_return true; })));
    EXPECT_FALSE(kxtest::await(kx::openTermsUrl("not an address", [](QUrl) -> QCoro::Task<bool> { co_return true; })));
    EXPECT_TRUE(kxtest::await(kx::openTermsUrl("https://korvanta.example/dieu-khoan", [](QUrl) -> QCoro::Task<bool> { co_return true; })));
}

TEST(TermsUrlProvider, ConfiguredBaseElseTheBuiltInOrigin) {
    // This configuration stays in the loading state, so the terms address must come from the
    // built-in origin already.
    kx::ProviderContainer loading({announcementtest::scriptedConfig(std::nullopt)});
    // This build's origin may be unset: then there is no terms address at all.
    EXPECT_EQ(loading.read(kx::termsUrlProvider), kx::termsUrlFor(kx::builtInServiceOrigin()));

    kx::LoadedConfig withoutBase;
    kx::ProviderContainer noBase({announcementtest::scriptedConfig(withoutBase)});
    // The first read starts the load and its result is ignored. The expected address is the same
    // before and after loading, so there is no change to wait for, and a fixed time is given
    // before the second read.
    noBase.read(kx::termsUrlProvider);
    kxtest::runFor(100);
    EXPECT_EQ(noBase.read(kx::termsUrlProvider), kx::termsUrlFor(kx::builtInServiceOrigin()));

    kx::LoadedConfig withBase;
    withBase.config.apiBase = QString("https://api.korvanta.example/v1");
    kx::ProviderContainer based({announcementtest::scriptedConfig(withBase)});
    auto watching = based.listen(kx::termsUrlProvider, [](const auto&) {}, true);
    ASSERT_TRUE(kxtest::runUntil([&] { return based.read(kx::termsUrlProvider).has_value(); }));
    // The path of the configured base is kept, so the page name follows "/v1" and does not replace
    // it.
    EXPECT_EQ(based.read(kx::termsUrlProvider), QString("https://api.korvanta.example/v1/dieu-khoan"));
}

}  // namespace
