// Where the stand-in service's sample data lives in the source tree.
#pragma once

#include <QString>

namespace devservice {

// The folder of the JSON files (movies.json, categories.json, ...).
QString sampleDataDir();

}  // namespace devservice
