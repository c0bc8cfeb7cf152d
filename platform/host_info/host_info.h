// Facts about the machine the app runs on, read from the system at each call.
#pragma once

#include <QString>

namespace kx {

struct HostInfo {
    // The name the system shows for the computer (its "pretty" host name), else its
    // host name; not cleaned.
    QString computerName;
    QString osName;        // the distribution's name, e.g. "Debian"
    int osMajor = 0;
    int osMinor = 0;
    int osPatch = 0;
};

HostInfo currentHostInfo();

// The PRETTY_HOSTNAME of a machine-info file (KEY=VALUE lines, values plain or quoted
// with " or '); empty when it has none.
QString prettyHostNameFrom(const QByteArray& machineInfo);

// Reads up to three leading decimal numbers separated by "." ("12", "12.11",
// "6.1.0-18-amd64"); false when the text does not start with a number.
bool parseVersionNumbers(const QString& text, int& major, int& minor, int& patch);

}  // namespace kx
