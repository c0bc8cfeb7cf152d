// Finds the ffmpeg program on this machine.
#pragma once

#include "core/layout/form_factor.h"

#include <QString>

#include <functional>
#include <optional>

namespace kx {

class FfmpegLocator {
public:
    struct Parts {
        HostOs platform = HostOs::linux;
        QString executable;  // the running program's full path
        std::function<bool(const QString& path)> exists;
        // A program name looked up on the search path.
        std::function<std::optional<QString>(const QString& name)> which;
    };

    // Parts left empty take this process's: its path, file checks and PATH.
    FfmpegLocator();
    explicit FfmpegLocator(Parts parts);

    // macOS: the bundle's Resources, beside the program, Homebrew, /usr/local/bin, then
    // the search path. Windows: beside the program, then the search path. Linux: beside
    // the program, then the search path. Elsewhere none.
    std::optional<QString> find() const;

    // The program on this process's PATH, found without running a helper program.
    static std::optional<QString> defaultWhich(const QString& name);

private:
    Parts m_parts;
};

}  // namespace kx
