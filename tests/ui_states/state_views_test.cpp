#include "ui/state_views.h"

#include <gtest/gtest.h>

namespace {

using kx::AppLayout;
using kx::KxLoadingVariant;
using kx::StateAction;

TEST(StateViews, MessageSizesByLayout) {
    const kx::StateMessageMetrics tv = kx::stateMessageMetrics(AppLayout::tv);
    EXPECT_EQ(tv.tile, 88);
    EXPECT_EQ(tv.tileRadius, 22);
    EXPECT_NEAR(tv.icon, 38.72, 1e-9);
    EXPECT_EQ(tv.gapTitle, 16);
    EXPECT_EQ(tv.title, 28);
    EXPECT_EQ(tv.gapMessage, 12);
    EXPECT_EQ(tv.message, 17);
    EXPECT_EQ(tv.gapAction, 24);
    EXPECT_EQ(tv.maxWidth, 640);

    for (AppLayout layout : {AppLayout::phone, AppLayout::desktop}) {
        const kx::StateMessageMetrics m = kx::stateMessageMetrics(layout);
        EXPECT_EQ(m.tile, 64);
        EXPECT_EQ(m.tileRadius, 16);
        EXPECT_NEAR(m.icon, 28.16, 1e-9);
        EXPECT_EQ(m.gapTitle, 10);
        EXPECT_EQ(m.title, 20);
        EXPECT_EQ(m.gapMessage, 10);
        EXPECT_EQ(m.message, 14);
        EXPECT_EQ(m.gapAction, 10);
        EXPECT_EQ(m.maxWidth, 420);
        EXPECT_EQ(m.paddingHorizontal, 20);
        EXPECT_EQ(m.paddingVertical, 28);
    }
}

TEST(StateViews, ActionButtonByLayoutAndOffer) {
    EXPECT_EQ(kx::stateAction(AppLayout::tv, true), StateAction::tvButton);
    EXPECT_EQ(kx::stateAction(AppLayout::desktop, true), StateAction::outlineButton);
    EXPECT_EQ(kx::stateAction(AppLayout::phone, true), StateAction::outlineButton);
    for (AppLayout layout : {AppLayout::phone, AppLayout::tv, AppLayout::desktop})
        EXPECT_EQ(kx::stateAction(layout, false), StateAction::none);

    EXPECT_EQ(kx::errorStateTone().accent, QColor(0xFF, 0x8A, 0x65));
    EXPECT_EQ(kx::errorStateTone().tile, QColor(0x2A, 0x15, 0x12));
    EXPECT_EQ(kx::emptyStateTone().accent, QColor(0xA4, 0xAE, 0xA7));
    EXPECT_EQ(kx::emptyStateTone().tile, QColor(0x14, 0x1C, 0x17));
}

TEST(StateViews, LoadingShapes) {
    struct Case {
        KxLoadingVariant variant;
        std::optional<int> count;
        AppLayout layout;
        int expectedCount;
        qreal sidePadding;
    };
    const Case cases[] = {
        {KxLoadingVariant::posterRow, std::nullopt, AppLayout::tv, 4, 0},
        {KxLoadingVariant::posterRow, std::nullopt, AppLayout::phone, 4, 16},
        {KxLoadingVariant::posterGrid, std::nullopt, AppLayout::desktop, 12, 0},
        {KxLoadingVariant::list, std::nullopt, AppLayout::phone, 5, 16},
        {KxLoadingVariant::list, 3, AppLayout::desktop, 3, 0},
        {KxLoadingVariant::list, 6, AppLayout::tv, 6, 0},
        {KxLoadingVariant::list, -2, AppLayout::tv, 0, 0},
    };
    for (const Case& c : cases) {
        const kx::LoadingShape shape = kx::loadingShape(c.variant, c.count, c.layout);
        EXPECT_EQ(shape.count, c.expectedCount) << kx::toString(c.variant).toStdString();
        EXPECT_EQ(shape.sidePadding, c.sidePadding) << kx::toString(c.variant).toStdString();
    }

    EXPECT_EQ(kx::loadingShape(KxLoadingVariant::posterRow, {}, AppLayout::tv).posterWidth, 180);
    EXPECT_EQ(kx::loadingShape(KxLoadingVariant::posterRow, {}, AppLayout::desktop).posterWidth, 112);

    const kx::LoadingShape phoneGrid = kx::loadingShape(KxLoadingVariant::posterGrid, {}, AppLayout::phone);
    EXPECT_EQ(phoneGrid.gridColumns, 3);
    EXPECT_EQ(phoneGrid.gridGap, 12);
    EXPECT_EQ(phoneGrid.gridRowSpacing, 16);
    const kx::LoadingShape wideGrid = kx::loadingShape(KxLoadingVariant::posterGrid, {}, AppLayout::desktop);
    EXPECT_EQ(wideGrid.gridColumns, 0);  // from the width
    EXPECT_EQ(wideGrid.gridGap, 16);
    EXPECT_EQ(wideGrid.gridRowSpacing, 20);
    EXPECT_EQ(wideGrid.gridMinItemWidth, 150);
    EXPECT_NEAR(wideGrid.gridAspect, 2.0 / 3.0, 1e-12);
    EXPECT_EQ(wideGrid.gridExtraHeight, 46);

    EXPECT_EQ(kx::toString(KxLoadingVariant::posterRow), QStringLiteral("KxLoadingVariant.posterRow"));
    EXPECT_EQ(kx::toString(KxLoadingVariant::posterGrid), QStringLiteral("KxLoadingVariant.posterGrid"));
    EXPECT_EQ(kx::toString(KxLoadingVariant::list), QStringLiteral("KxLoadingVariant.list"));
}

}  // namespace
