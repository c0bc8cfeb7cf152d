// Which engine has already announced where playback resumes: one key per engine, kept
// only as long as the engine object lives.
#pragma once

#include <QtGlobal>

#include <optional>

class QObject;

namespace kx {

struct PlaybackRequest;

// The resume second to announce for this engine and request, once per engine and
// episode in a row; none without a request, when already announced, or at second 0.
std::optional<qint64> claimResumeNotice(QObject* engine, const std::optional<PlaybackRequest>& request);

}  // namespace kx
