/*
 * Turns a choice of the metered question into its qualified name, with an empty string for a value
 * outside the enum.
 */
#include "services/metered_warning/metered_decision.h"

namespace kx {

QString toString(MeteredChoice choice) {
    switch (choice) {
    case MeteredChoice::watch: return QStringLiteral("MeteredChoice.watch");
    case MeteredChoice::lighter: return QStringLiteral("MeteredChoice.lighter");
    case MeteredChoice::later: return QStringLiteral("MeteredChoice.later");
    }
    return {};
}

}  // namespace kx
