/*
 * Keeps the animation switch in a single object, made on first use and shared by C++ and QML.
 */
#include "ui/motion.h"

#include <QJSEngine>

namespace kx {

Motion* Motion::instance() {
    static Motion* motion = new Motion();
    return motion;
}

Motion* Motion::create(QQmlEngine*, QJSEngine*) {
    Motion* motion = instance();
    // Keeps the QML engine from deleting the shared object.
    QJSEngine::setObjectOwnership(motion, QJSEngine::CppOwnership);
    return motion;
}

void Motion::setAnimationsOff(bool off) {
    if (off == m_animationsOff)
        return;
    m_animationsOff = off;
    emit animationsOffChanged();
}

}  // namespace kx
