/*
 * Narrows a GoogleTest run to one source folder: the area is taken out of the command line, then
 * the suites with a test written there are joined into a filter string.
 */
#include "area_filter.h"

#include <cstring>
#include <set>

namespace kxtest {

std::string takeAreaArgument(int& argc, char** argv) {
    static constexpr char prefix[] = "--kx-area=";
    std::string area;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, sizeof prefix - 1) == 0)
            area = argv[i] + sizeof prefix - 1;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    // The argument list stays null-terminated after the kept arguments have moved down.
    argv[argc] = nullptr;
    return area;
}

bool isInArea(const std::string& sourceFile, const std::string& area) {
    const std::string folder = "tests/" + area + "/";
    const std::size_t at = sourceFile.rfind(folder);
    // The match must start a path component: "/src/mytests/player/a.cpp" is not in area "player",
    // as a 'y' stands before "tests/".
    return at != std::string::npos && (at == 0 || sourceFile[at - 1] == '/');
}

std::string areaFilter(const ::testing::UnitTest& unit, const std::string& area) {
    std::set<std::string> suites;
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite* suite = unit.GetTestSuite(s);
        for (int t = 0; t < suite->total_test_count(); ++t) {
            if (isInArea(suite->GetTestInfo(t)->file(), area)) {
                // One test in the area brings in its whole suite.
                suites.insert(suite->name());
                break;
            }
        }
    }
    std::string filter;
    for (const std::string& name : suites)
        filter += (filter.empty() ? "" : ":") + name + ".*";
    return filter;
}

}  // namespace kxtest
