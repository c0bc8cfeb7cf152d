/*
 * Asks the host over the storage channel for the room on a folder's volume and turns its untyped
 * answer into checked numbers. The public methods pass copies of the channel and folder to
 * coroutines, so a running question does not depend on the object or the caller's string. A thrown
 * failure or an answer of the wrong shape ends as an empty result.
 */
#include "core/device/apple_free_space.h"

#include "core/device/host_channel_names.h"
#include "platform/channel/standard_message_codec.h"

namespace kx {

namespace {

// toLongLong would also convert a bool, a double or numeric text, so the stored type is checked
// first.
bool isInteger(const QVariant& value) {
    const int type = value.metaType().id();
    return type == QMetaType::Int || type == QMetaType::LongLong;
}

QVariantMap freeSpaceArguments(const QString& folder) {
    return {{QStringLiteral("path"), folder}};
}

QCoro::Task<std::optional<qint64>> askFreeBytes(MethodChannel channel, QString folder) {
    try {
        const QVariant answer = co_await channel.invokeMethod(QStringLiteral("freeBytes"), freeSpaceArguments(folder));
        if (isInteger(answer) && answer.toLongLong() >= 0)
            co_return answer.toLongLong();
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<std::pair<qint64, qint64>>> askSpace(MethodChannel channel, QString folder) {
    try {
        const QVariant answer = co_await channel.invokeMethod(QStringLiteral("space"), freeSpaceArguments(folder));
        const std::optional<QVariantMap> map = stringKeyedEntries(answer);
        if (map) {
            const QVariant free = map->value(QStringLiteral("free"));
            const QVariant total = map->value(QStringLiteral("total"));
            // Total must be above 0, while a negative free is raised to 0: free -5 with total 100
            // gives (0, 100), but free 5 with total 0 gives nothing.
            if (isInteger(free) && isInteger(total) && total.toLongLong() > 0)
                co_return std::pair<qint64, qint64>(std::max<qint64>(free.toLongLong(), 0), total.toLongLong());
        }
    } catch (...) {
    }
    co_return std::nullopt;
}

}  // namespace

AppleFreeSpace::AppleFreeSpace(BinaryMessenger* messenger)
    : m_channel(QString::fromLatin1(appleStorageChannel), messenger) {}

QCoro::Task<std::optional<qint64>> AppleFreeSpace::freeBytes(const QString& folder) const {
    return askFreeBytes(m_channel, folder);
}

QCoro::Task<std::optional<std::pair<qint64, qint64>>> AppleFreeSpace::space(const QString& folder) const {
    return askSpace(m_channel, folder);
}

}  // namespace kx
