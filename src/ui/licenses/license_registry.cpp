/*
 * Gathers licence entries from two sources: an embedded tab-separated index of libraries and the
 * callbacks registered through addLicense. Nothing is cached, so each collect reads the files and
 * runs the callbacks again.
 */
#include "ui/licenses/license_registry.h"

#include <QFile>

#include <vector>

namespace kx {

namespace {

// Being local to the function, the list is built on first use, so even a static initialiser in
// another source file can register a collector.
std::vector<LicenseRegistry::Collector>& collectors() {
    static std::vector<LicenseRegistry::Collector> list;
    return list;
}

}  // namespace

void LicenseRegistry::addLicense(Collector collector) {
    collectors().push_back(std::move(collector));
}

QString LicenseRegistry::embeddedText(const QString& name) {
    QFile file(QStringLiteral(":/licenses/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QList<LicenseEntry> LicenseRegistry::shippedLibraries() {
    QList<LicenseEntry> entries;
    // One line per library: its name, a tab, its copyright file.
    const QStringList lines = embeddedText(QStringLiteral("libraries.tsv")).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList parts = line.split(u'\t');
        // A line without exactly one tab is skipped; a missing text file still yields an entry,
        // with empty text.
        if (parts.size() != 2)
            continue;
        entries.append(LicenseEntry{{parts[0]}, embeddedText(parts[1])});
    }
    return entries;
}

QList<LicenseEntry> LicenseRegistry::collect() {
    QList<LicenseEntry> entries = shippedLibraries();
    for (const Collector& collector : collectors())
        entries += collector();
    return entries;
}

}  // namespace kx
