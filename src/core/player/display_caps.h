// What the screen and the decoder can show. The play request carries part of it to the
// service, and the quality choice rates sources against it.
#pragma once

#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <memory>

namespace kx {

struct DisplayCaps {
    bool hdr10 = false;
    bool dolbyVision = false;
    bool hevcMain10_4k = false;  // decodes HEVC Main10 above 1088 lines
    int maxHeight = 0;           // lines that play comfortably; 0: no limit
    bool desktopHdrOutput = false;
    int maxRefreshHz = 0;  // 0: the display gives no figure

    // "DisplayCaps(hdr10: false, dolbyVision: false, ..., maxRefreshHz: 0)".
    QString toString() const;
    // The "caps" of a play request: {"dolbyVision", "hdr"}.
    QJsonObject toApiJson() const;
    // After the decoder failed on a 4K source: every flag off, no refresh figure, and the
    // height held at 1080 unless it was already between 1 and 1079.
    DisplayCaps withDecodeLimit() const;

    bool operator==(const DisplayCaps&) const = default;
};

class DisplayCapsProvider {
public:
    virtual ~DisplayCapsProvider() = default;
    virtual QCoro::Task<DisplayCaps> read() const = 0;
};

// Answers the capabilities it was built with, at once.
class StaticDisplayCapsProvider : public DisplayCapsProvider {
public:
    explicit StaticDisplayCapsProvider(DisplayCaps caps) : m_caps(caps) {}
    QCoro::Task<DisplayCaps> read() const override;

private:
    DisplayCaps m_caps;
};

// No HDR or Dolby Vision output, 4K HEVC decoding, up to 2160 lines, no refresh figure.
extern const Provider<std::shared_ptr<const DisplayCapsProvider>> displayCapsSourceProvider;

}  // namespace kx
