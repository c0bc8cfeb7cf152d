// The stand-in service's title for the download sheet: sessions, two named Matroska
// variants and an episode whose file has no size yet, as the app reads them.
#include "catalog_service_fixture.h"
#include "core/layout/form_factor.h"
#include "data/repositories/catalog_repository.h"
#include "services/downloads/download_picks.h"

#include <gtest/gtest.h>

using kx::SourceVariant;

class DownloadVariantsSample : public kxtest::CatalogServiceTest {};

TEST_F(DownloadVariantsSample, OffersDolbyVisionAndSdrAcrossTwoSessions) {
    auto repository = std::make_shared<kx::CatalogRepository>(client, db);
    const kx::MovieDetail title = kxtest::await(repository->movie(QStringLiteral("thu-vien-bi-an")));
    ASSERT_GE(title.episodes.size(), 27);
    EXPECT_EQ(title.episodes.front().session, QStringLiteral("Phần 1"));
    EXPECT_EQ(title.episodes.at(26).session, QStringLiteral("Phần 2"));
    const auto variants = kx::variantChoicesOf(title.episodes);
    ASSERT_EQ(variants.size(), 2);
    EXPECT_EQ(variants[0].first, SourceVariant::dv);
    EXPECT_EQ(variants[1].first, SourceVariant::sdr);

    const std::optional<kx::EpisodeSource> unsized =
        kx::pickSourceForDownload(title.episodes.at(1), kx::fallbackDownloadCaps(), kx::DeviceKind::desktop,
                                  kx::VariantChoice{SourceVariant::sdr, std::nullopt, std::nullopt});
    ASSERT_TRUE(unsized);
    EXPECT_EQ(unsized->variant, QStringLiteral("sdr"));
    EXPECT_EQ(unsized->sizeBytes, 0);

    // Elsewhere a Matroska file named "1080p" is the standard variant.
    const kx::MovieDetail plain = kxtest::await(repository->movie(QStringLiteral("kiem-anh-suong-mai")));
    const auto plainVariants = kx::variantChoicesOf(plain.episodes);
    ASSERT_FALSE(plainVariants.isEmpty());
    EXPECT_EQ(plainVariants.back().first, SourceVariant::standard);
}
