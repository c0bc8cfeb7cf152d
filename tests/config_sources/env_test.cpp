// The build-time lists of the configuration fetch.
#include "core/env.h"

#include <gtest/gtest.h>

namespace {

TEST(BuildLists, FallbackBasesKeepOnlyHttpsElements) {
    EXPECT_EQ(kx::AppEnv::parseBootstrapFallbackApiBases(""), QStringList());
    EXPECT_EQ(kx::AppEnv::parseBootstrapFallbackApiBases(
                  " https://a.test , http://b.test,,ftp://c.test;https://d.test:8443/x ;HTTPS://e.test"),
              (QStringList{"https://a.test", "https://d.test:8443/x"}));
}

TEST(BuildLists, StaticAddressesFallBackToTheBuiltInOnes) {
    const QStringList builtIn{"https://raw.code.test/cfg/main/config.signed.json", "https://korvanta.test/config/config.signed.json"};
    EXPECT_EQ(kx::ConfigSources::parseStaticConfigUrls("", builtIn), builtIn);
    EXPECT_EQ(kx::ConfigSources::parseStaticConfigUrls(" , ;", builtIn), builtIn);
    // Elements are kept as written (apart from trimming): the fetch checks them.
    EXPECT_EQ(kx::ConfigSources::parseStaticConfigUrls(" https://x.test/c.json ,http://y.test/c.json", builtIn),
              (QStringList{"https://x.test/c.json", "http://y.test/c.json"}));
}

}  // namespace
