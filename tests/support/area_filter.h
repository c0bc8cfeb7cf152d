// One test program holds every area's tests; an area is the folder under tests/ that
// a test was written in.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace kxtest {

// Removes "--kx-area=NAME" from the arguments and returns NAME (empty without one).
std::string takeAreaArgument(int& argc, char** argv);

// Whether a test source path lies under tests/<area>/, absolute or relative to the build.
bool isInArea(const std::string& sourceFile, const std::string& area);

// A GoogleTest filter naming every test suite written in the area; empty when none is.
std::string areaFilter(const ::testing::UnitTest& unit, const std::string& area);

}  // namespace kxtest
