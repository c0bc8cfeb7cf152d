// Handing an address to the desktop: the default browser for web pages, the file manager
// for folders. The address goes over as a parsed URL, never as a command line.
#pragma once

#include <QUrl>

#include <memory>

namespace kx {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Whether the desktop accepted the address.
    virtual bool openUrl(const QUrl& url) = 0;
};

// The desktop's own opener (QDesktopServices).
class DesktopUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override;
};

// The opener the App uses: the desktop's unless another was installed.
UrlOpener& urlOpener();

// Installs an opener (the host at start, tests); null puts the desktop's back. Answers
// the one installed before. UI thread only.
std::shared_ptr<UrlOpener> installUrlOpener(std::shared_ptr<UrlOpener> opener);

}  // namespace kx
