#include "kit_stand_ins.h"

#include "qml_stand_ins.h"

#include <QFileInfo>

namespace shelltest {

QStringList registerKitStandIns() {
    static const QStringList missing = kxtest::registerQmlStandIns(
        QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + QStringLiteral("/kit_stand_ins"),
        {QStringLiteral("KxLogo"), QStringLiteral("KxLogoMark")});
    return missing;
}

}  // namespace shelltest
