// Facts about the machine the app runs on, read from the system at each call.
#pragma once

#include <QString>

namespace kx {

struct HostInfo {
    QString computerName;  // as the system reports it, not cleaned
    QString osName;        // the distribution's name, e.g. "Debian"
    int osMajor = 0;
    int osMinor = 0;
    int osPatch = 0;
};

HostInfo currentHostInfo();

// Reads up to three leading decimal numbers separated by "." ("12", "12.11",
// "6.1.0-18-amd64"); false when the text does not start with a number.
bool parseVersionNumbers(const QString& text, int& major, int& minor, int& patch);

}  // namespace kx
