// The open-source licences the app lists: the libraries the build ships (from the
// copyright files embedded at build time) and whatever parts of the app add through
// collectors. Each entry names its packages and keeps its text's line breaks.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kx {

struct LicenseEntry {
    QStringList packages;
    QString text;

    friend bool operator==(const LicenseEntry&, const LicenseEntry&) = default;
};

class LicenseRegistry {
public:
    using Collector = std::function<QList<LicenseEntry>()>;

    // Adds a source of entries, asked each time the licences are listed.
    static void addLicense(Collector collector);
    // The shipped libraries' entries, then every collector's, in the order they were added.
    static QList<LicenseEntry> collect();
    // One entry per library the build ships.
    static QList<LicenseEntry> shippedLibraries();
    // The text of an embedded licence file (":/licenses/<name>"); empty when missing.
    static QString embeddedText(const QString& name);
};

}  // namespace kx
