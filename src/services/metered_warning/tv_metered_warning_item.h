// What the TV form of the metered-network question binds to: its own wording, the sizes
// as written and which buttons it shows.
#pragma once

#include "services/metered_warning/tv_metered_text.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kx {

// Wraps a finished TvMeteredText for QML, adding the data rate and the download switch. The values
// are set in the constructor and have no setters, which is why the properties are CONSTANT and
// need no change signal. A different warning needs a new item.
class TvMeteredWarningItem : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by showTvMeteredWarning")
    Q_PROPERTY(QString icon READ icon CONSTANT)
    Q_PROPERTY(QString headline READ headline CONSTANT)
    Q_PROPERTY(QString subline READ subline CONSTANT)
    Q_PROPERTY(QString statLabel READ statLabel CONSTANT)
    Q_PROPERTY(QString statValue READ statValue CONSTANT)
    Q_PROPERTY(QString perMinuteValue READ perMinuteValue CONSTANT)
    Q_PROPERTY(QString body READ body CONSTANT)
    Q_PROPERTY(bool hasLighter READ hasLighter CONSTANT)
    Q_PROPERTY(QString lighterLabel READ lighterLabel CONSTANT)
    Q_PROPERTY(bool allowDownload READ allowDownload CONSTANT)

public:
    TvMeteredWarningItem(TvMeteredText text, std::int64_t bytesPerMinute, bool allowDownload, QObject* parent = nullptr);

    // A phone with signal arcs on both sides.
    static const QString& phoneIcon();

    QString icon() const { return phoneIcon(); }
    QString headline() const { return m_text.headline; }
    QString subline() const { return m_text.subline; }
    QString statLabel() const { return m_text.statLabel; }
    QString statValue() const;
    QString perMinuteValue() const;
    QString body() const { return m_text.body; }
    // Tells a missing lighter version apart from an empty label, which lighterLabel() alone can't
    // do.
    bool hasLighter() const { return m_text.lighterLabel.has_value(); }
    // Gives an empty string when there is no lighter version, because QML can't read a
    // std::optional.
    QString lighterLabel() const { return m_text.lighterLabel.value_or(QString()); }
    bool allowDownload() const { return m_allowDownload; }

private:
    TvMeteredText m_text;
    // Raw bytes for one minute of playback; perMinuteValue() formats them.
    std::int64_t m_bytesPerMinute;
    bool m_allowDownload;
};

}  // namespace kx
