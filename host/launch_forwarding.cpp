/*
 * Brings the running window forward and passes a later start's arguments to the App as one method
 * call; the two steps share no state.
 */
#include "launch_forwarding.h"

#include "platform/channel/standard_method_codec.h"

#include <QVariant>
#include <QWindow>

namespace korvanta_host {

void bringToFront(QWindow& window) {
    // Only the minimised bit is cleared, so a maximised window comes back maximised.
    if (window.windowStates() & Qt::WindowMinimized)
        window.setWindowStates(window.windowStates() & ~Qt::WindowMinimized);
    if (!window.isVisible())
        window.show();
    window.raise();
    window.requestActivate();
}

void forwardLaunchArguments(kx::BinaryMessenger& hostEnd, const QStringList& arguments) {
    QVariantList list;
    for (const QString& argument : arguments)
        list.append(argument);
    hostEnd.send(QString::fromLatin1(launchChannelName),
                 kx::StandardMethodCodec::encodeMethodCall({QStringLiteral("open"), QVariant(list)}));
}

}  // namespace korvanta_host
