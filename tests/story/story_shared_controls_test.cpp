// The controls every story page shares: the error view's texts, the story tap without a
// handler, and the back action of pages that may have been opened directly.
#include "../router/session_fixture.h"
#include "core/network/api_exception.h"
#include "ui/nav/free_hd_back.h"
#include "features/story/story_error_view.h"
#include "qml_view_fixture.h"
#include "test_support.h"
#include "ui/nav/app_router.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Either the NOT_FOUND code or status 404 is enough for the not-found texts. Their fixed message
// replaces the exception's own "x", whereas a network or other service error keeps the message it
// carries.
TEST(StoryErrorView, ChoosesNotFoundNetworkOrGenericTexts) {
    const QString notFoundMessage = "Nội dung có thể chưa được công khai hoặc máy chủ chưa hỗ trợ mục Truyện.";
    struct Case {
        const char* name;
        // An exception_ptr lets one table hold both ApiException and std::runtime_error, each with
        // its real type. The text "boom" of the latter must not reach the screen, so a general
        // sentence is expected.
        std::exception_ptr error;
        kx::StoryErrorTexts expected;
    };
    const Case cases[] = {
        {"NOT_FOUND with 200", std::make_exception_ptr(kx::ApiException("NOT_FOUND", "x", 200)),
         {true, false, "Không tìm thấy truyện", notFoundMessage}},
        {"any code with 404", std::make_exception_ptr(kx::ApiException("GONE", "x", 404)),
         {true, false, "Không tìm thấy truyện", notFoundMessage}},
        {"network", std::make_exception_ptr(kx::ApiException::network()),
         {false, true, "Không có kết nối mạng", kx::ApiException::network().message()}},
        {"service error", std::make_exception_ptr(kx::ApiException("ERR", "Lỗi máy chủ", 500)),
         {false, false, "Không tải được dữ liệu", "Lỗi máy chủ"}},
        {"not a service error", std::make_exception_ptr(std::runtime_error("boom")),
         {false, false, "Không tải được dữ liệu", "Có lỗi xảy ra, thử lại sau."}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kx::StoryErrorTexts::of(c.error), c.expected) << c.name;
    // The reader names its own not-found title.
    EXPECT_EQ(kx::StoryErrorTexts::of(std::make_exception_ptr(kx::ApiException("NOT_FOUND", "x", 404)),
                                      "Không tìm thấy chương này")
                  .title,
              "Không tìm thấy chương này");
}

TEST(StoryTap, WithoutAHandlerTakesNoFocusNorClicksButReadsAsAButton) {
    kxtest::QmlViewFixture fixture(QSize(300, 200));
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, "StoryTapSample.qml"))) << fixture.errors().toStdString();
    QQuickItem* with = fixture.find("with-handler");
    QQuickItem* without = fixture.find("without-handler");
    // Both items are dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(with && without);

    // The clicks go to fixed window points, so they depend on the layout of StoryTapSample.qml.
    // Moving its items means changing these points too, or this click could pass by hitting
    // nothing.
    QTest::mouseClick(&fixture.view(), Qt::LeftButton, {}, QPoint(50, 130));
    EXPECT_EQ(fixture.root()->property("taps").toInt(), 0);
    // Focus is requested outright, not through Tab, so the check covers a direct request as well.
    without->forceActiveFocus();
    EXPECT_FALSE(without->hasActiveFocus());
    EXPECT_NE(without->cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseClick(&fixture.view(), Qt::LeftButton, {}, QPoint(50, 40));
    // The counter is shared by both clicks, so exactly 1 also shows that the earlier click added
    // nothing.
    EXPECT_EQ(fixture.root()->property("taps").toInt(), 1);
    with->forceActiveFocus();
    EXPECT_TRUE(with->hasActiveFocus());
    EXPECT_EQ(with->cursor().shape(), Qt::PointingHandCursor);

    for (QQuickItem* item : {with, without}) {
        // The query can return null for an item without an accessible interface, hence the
        // assertion before the role is read.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::Button);
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(without)->text(QAccessible::Name), "Tác giả X");
}

TEST(FreeHdBack, PopsWhenItCanElseShowsTheFallbackAndWithoutARouterDoesNothing) {
    kx::ProviderContainer container{{routertest::sessionStartingAs(kx::SignedOut{})}};
    kx::Router& router = *container.read(kx::routerProvider);

    // Opened directly: nothing to pop, so the fallback shows.
    router.go("/truyen");
    // Guards the premise: if there were a page to pop, the call below would not reach the
    // fallback.
    ASSERT_FALSE(router.canPop());
    kx::freeHdBack(&container, "/");
    EXPECT_EQ(router.location(), "/");

    // Pushed from another page: back pops to it and the fallback is not used.
    router.go("/the-loai");
    // The page underneath differs from the fallback "/", so the final location tells which branch
    // ran: "/the-loai" can only come from the pop.
    router.push("/truyen");
    kx::freeHdBack(&container, "/");
    EXPECT_EQ(router.location(), "/the-loai");

    // The provider is overridden to yield a null router, and the last call passes no container at
    // all. Neither has a result to compare; the test passes if both calls return without crashing.
    kx::ProviderContainer noRouter{{kx::routerProvider.overrideWith([](kx::Ref&) -> kx::Router* { return nullptr; })}};
    kx::freeHdBack(&noRouter, "/");
    kx::freeHdBack(nullptr, "/");
}

}  // namespace
