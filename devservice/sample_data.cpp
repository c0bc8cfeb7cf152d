/*
 * Returns the sample data folder, fixed at build time by a macro.
 */
#include "devservice/sample_data.h"

namespace devservice {

QString sampleDataDir() {
    return QStringLiteral(KORVANTA_DEVSERVICE_DATA_DIR);
}

}  // namespace devservice
