/*
 * Locates ffmpeg by building an ordered list of fixed places for the platform and taking the first
 * that exists, then falling back to the search path. A copy shipped with the app therefore wins
 * over one installed on the machine.
 */
#include "core/external_player/ffmpeg_locator.h"

#include "core/external_player/program_search.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

namespace kx {

FfmpegLocator::FfmpegLocator() : FfmpegLocator(Parts{}) {}

FfmpegLocator::FfmpegLocator(Parts parts) : m_parts(std::move(parts)) {
    // Qt needs the application object for this path, so construct the locator after it when no
    // executable is given.
    if (m_parts.executable.isEmpty())
        m_parts.executable = QCoreApplication::applicationFilePath();
    if (!m_parts.exists)
        m_parts.exists = [](const QString& path) { return QFileInfo(path).isFile(); };
    if (!m_parts.which)
        m_parts.which = defaultWhich;
}

std::optional<QString> FfmpegLocator::defaultWhich(const QString& name) {
    return findProgramOnSearchPath(name, qEnvironmentVariable("PATH"));
}

std::optional<QString> FfmpegLocator::find() const {
    const qsizetype slash = m_parts.executable.lastIndexOf(QLatin1Char('/'));
    // A bare program name has no folder part, so the current folder stands in.
    const QString programFolder = slash < 0 ? QStringLiteral(".") : m_parts.executable.left(slash);
    QStringList candidates;
    QString searchName = QStringLiteral("ffmpeg");
    switch (m_parts.platform) {
    case HostOs::macos: {
        // For "/A.app/Contents/MacOS/a" the program folder ends in "/MacOS"; chopping those 6
        // characters leaves "/A.app/Contents", and the first candidate becomes
        // "/A.app/Contents/Resources/ffmpeg".
        const QString bundle =
            programFolder.endsWith(QLatin1String("/MacOS")) ? programFolder.chopped(6) : programFolder;
        candidates = {bundle + QStringLiteral("/Resources/ffmpeg"), programFolder + QStringLiteral("/ffmpeg"),
                      QStringLiteral("/opt/homebrew/bin/ffmpeg"), QStringLiteral("/usr/local/bin/ffmpeg")};
        break;
    }
    case HostOs::windows:
        candidates = {programFolder + QStringLiteral("\\ffmpeg\\ffmpeg.exe"), programFolder + QStringLiteral("\\ffmpeg.exe"),
                      programFolder + QStringLiteral("\\data\\ffmpeg\\ffmpeg.exe")};
        searchName = QStringLiteral("ffmpeg.exe");
        break;
    case HostOs::linux:
        candidates = {programFolder + QStringLiteral("/ffmpeg")};
        break;
    default:
        // Returns before the search path is tried, so PATH has no effect on other platforms.
        return std::nullopt;
    }
    for (const QString& candidate : candidates) {
        if (m_parts.exists(candidate))
            return candidate;
    }
    return m_parts.which(searchName);
}

}  // namespace kx
