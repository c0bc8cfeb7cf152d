/*
 * Builds a WAV file in memory: a 44-byte header with little-endian fields, then the samples of a
 * sine tone.
 */
#include "devservice/sample_audio.h"

#include <QtEndian>

#include <cmath>
#include <numbers>

namespace devservice {

namespace {

void appendLe32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void appendLe16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

}  // namespace

QByteArray sineWav(double frequencyHz, double seconds, int sampleRate) {
    // A negative length counts as zero and gives a file with a header only.
    const auto samples = static_cast<quint32>(std::max(0.0, seconds) * sampleRate);
    const quint32 dataBytes = samples * 2;
    QByteArray wav;
    wav.reserve(44 + static_cast<qsizetype>(dataBytes));
    wav.append("RIFF");
    // The RIFF size leaves out the first 8 bytes, so it is 44 - 8 plus the data.
    appendLe32(wav, 36 + dataBytes);
    wav.append("WAVEfmt ");
    appendLe32(wav, 16);  // size of the format chunk
    appendLe16(wav, 1);   // PCM
    appendLe16(wav, 1);   // mono
    appendLe32(wav, static_cast<quint32>(sampleRate));
    appendLe32(wav, static_cast<quint32>(sampleRate) * 2);  // bytes per second
    appendLe16(wav, 2);                                     // bytes per frame
    appendLe16(wav, 16);                                    // bits per sample
    wav.append("data");
    appendLe32(wav, dataBytes);
    for (quint32 i = 0; i < samples; ++i) {
        const double t = double(i) / sampleRate;
        // Three tenths of full scale: the peak is about 9830, well within 16 bits.
        const auto sample = static_cast<qint16>(std::lround(0.3 * 32767 * std::sin(2 * std::numbers::pi * frequencyHz * t)));
        appendLe16(wav, static_cast<quint16>(sample));
    }
    return wav;
}

}  // namespace devservice
