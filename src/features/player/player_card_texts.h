// What the player's cards show, for their views: the resume notice's line and the level
// pill's percentage, icon and spoken label.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kx {

class PlayerCardTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Whether a resume notice has anything to tell (a second above 0).
    Q_INVOKABLE static bool hasResumePoint(qint64 resumeSec);
    // "Đang xem tiếp từ 01:30 ·", as shown before "Xem từ đầu"; empty at second 0.
    Q_INVOKABLE static QString resumeNoticeLine(qint64 resumeSec);
    // What a reader is told: "Đang xem tiếp từ 01:30", without the separator that only
    // stands between it and the button on screen; empty at second 0.
    Q_INVOKABLE static QString resumeNoticeSpoken(qint64 resumeSec);
    Q_INVOKABLE static double clampedLevel(double level);
    Q_INVOKABLE static int levelPercent(double level);
    // kind: "volume" or "brightness".
    Q_INVOKABLE static QString levelPercentText(double level);
    Q_INVOKABLE static QString levelAccessibleName(const QString& kind, double level);
    // A sun for brightness; for volume a muted speaker at 0 %, else one with two waves.
    Q_INVOKABLE static QString levelIconSvg(const QString& kind, double level);
};

}  // namespace kx
