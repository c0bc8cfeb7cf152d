// What the network panel tells the viewer for a level: a headline, the actions worth
// trying and a tip.
#pragma once

#include "core/netquality/net_kind.h"
#include "core/netquality/net_level.h"

#include <QList>
#include <QString>

namespace kx {

// In the order the buttons show.
enum class NetHintKind { pauseToBuffer, lighterVariant, download, speedTest };

struct NetHint {
    NetHintKind kind;
    QString text;
    bool operator==(const NetHint&) const = default;

    static NetHint pauseToBuffer();   // "Tạm dừng 2 phút để đệm trước"
    static NetHint lighterVariant();  // "Chuyển sang bản nhẹ hơn"
    static NetHint download();        // "Tải về rồi xem"
    static NetHint speedTest();       // "Đo tốc độ mạng"
};

struct NetAdvice {
    QString headline;
    QList<NetHint> hints;
    QString tip;
    bool operator==(const NetAdvice&) const = default;
};

// `variantLabel`: the playing variant's label, or "này" when it has none.
NetAdvice buildNetAdvice(bool downloadOffered, bool lighterVariantOffered, NetLevel level, NetKind kind,
                         const QString& variantLabel);

}  // namespace kx
