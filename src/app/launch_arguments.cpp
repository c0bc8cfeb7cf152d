#include "app/launch_arguments.h"

#include "platform/channel/method_channel.h"
#include "platform/router/router.h"

namespace kx {

std::optional<QString> launchLocationOf(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        const QString text = argument.trimmed();
        if (text.startsWith(QLatin1Char('/')) && !text.startsWith(QStringLiteral("//")))
            return text;
    }
    return std::nullopt;
}

void handleLaunchArguments(std::function<Router*()> router) {
    const MethodChannel channel(launchChannelName);
    if (!router) {
        channel.setMethodCallHandler({});
        return;
    }
    channel.setMethodCallHandler([router = std::move(router)](const MethodCall& call, MethodResult result) {
        if (call.method != QLatin1String("open")) {
            result.notImplemented();
            return;
        }
        const std::optional<QString> location = launchLocationOf(call.arguments.toStringList());
        Router* current = router();
        if (location && current)
            current->go(*location);
        result.success();
    });
}

}  // namespace kx
