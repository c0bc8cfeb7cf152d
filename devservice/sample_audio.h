// Chapter audio for the stand-in service, made in code: a short sine tone as a WAV file
// (16-bit mono PCM), so no media files live in the repository.
#pragma once

#include <QByteArray>

namespace devservice {

QByteArray sineWav(double frequencyHz, double seconds, int sampleRate = 8000);

}  // namespace devservice
