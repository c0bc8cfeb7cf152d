// The answer of the service's remux address: how far the service is with one file.
#pragma once

#include <QString>

#include <optional>

class QJsonObject;

namespace kx {

struct RemuxStatus {
    // "xong" ready, "loi" failed, "tat" switched off, "dang-ghep" remuxing,
    // "dang-tai-len" storing, "cho" waiting; anything else reads as waiting.
    QString state = QStringLiteral("loi");
    std::optional<int> percent;  // 0..100
    std::optional<QString> message;
    std::optional<qint64> size;  // above 0

    // Lenient: a missing or ill-typed member takes its default ("loi" for the state).
    static RemuxStatus fromJson(const QJsonObject& json);

    bool operator==(const RemuxStatus&) const = default;
};

}  // namespace kx
