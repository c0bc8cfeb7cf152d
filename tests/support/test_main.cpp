// Test main: a QGuiApplication on the offscreen platform, then every GoogleTest case,
// or with --kx-area=NAME only the cases written under tests/NAME/.
#include "area_filter.h"
#include "main.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <clocale>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    const std::string area = kxtest::takeAreaArgument(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (!area.empty()) {
        const std::string filter = kxtest::areaFilter(*::testing::UnitTest::GetInstance(), area);
        if (filter.empty()) {
            fprintf(stderr, "no tests in area %s\n", area.c_str());
            return 1;
        }
        GTEST_FLAG_SET(filter, filter);
    }
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    kx::prepareToolkit();
    return RUN_ALL_TESTS();
}
