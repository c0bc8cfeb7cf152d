#include "kit_stand_ins.h"

#include "qml_stand_ins.h"

#include <QFileInfo>

namespace kxtest {

QStringList registerKitStandIns() {
    static const QStringList missing = registerQmlStandIns(
        QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + QStringLiteral("/kit_stand_ins"),
        {QStringLiteral("KxSkeleton"), QStringLiteral("KxPosterSkeleton"), QStringLiteral("KxMovieGrid")});
    return missing;
}

}  // namespace kxtest
