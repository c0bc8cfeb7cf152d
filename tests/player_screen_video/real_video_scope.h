// What every test of real pictures in this folder starts with: X with OpenGL and the test
// media, or a skip naming what is missing; then a desktop device scope over a database
// folder of its own.
#pragma once

#include "data/db/db_location.h"
#include "device_scope.h"
#include "test_media.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace kxtest {

// Why real pictures cannot be drawn here, or empty when they can.
inline std::string realVideoSkipReason() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return "needs X with OpenGL (ctest -R player_screen_video_xvfb)";
    if (testMediaDir().isEmpty())
        return noTestMedia;
    return {};
}

class RealVideoScope {
public:
    explicit RealVideoScope(std::vector<kx::Override> more = {}) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        QStandardPaths::setTestModeEnabled(true);
        kx::DatabaseFolders folders;
        folders.support = m_tmp.filePath(QStringLiteral("support"));
        more.push_back(kx::databaseFoldersProvider.overrideWithValue(folders));
        m_scope = std::make_unique<DeviceScope>(kx::DeviceKind::desktop, false, std::move(more));
    }

    kx::ProviderContainer& container() { return m_scope->container(); }
    QString mediaDir() const { return testMediaDir(); }
    QString tmpPath(const QString& name) const { return m_tmp.filePath(name); }

private:
    QTemporaryDir m_tmp;
    std::unique_ptr<DeviceScope> m_scope;
};

}  // namespace kxtest

// Skips the test unless real pictures can be drawn here.
#define KX_REQUIRE_REAL_VIDEO()                                                    \
    if (const std::string why = kxtest::realVideoSkipReason(); !why.empty())       \
    GTEST_SKIP() << why
