#include "devservice/dev_stack.h"

#include "devservice/account_routes.h"
#include "devservice/catalog_routes.h"
#include "devservice/config_routes.h"
#include "devservice/free_hd_routes.h"

namespace devservice {

namespace {

// The catalogue, account and configuration routes; the play settings of the catalogue.
std::shared_ptr<DevPlaySettings> addBaseRoutes(DevService& service, const ConfigSigningKey& key) {
    std::shared_ptr<DevPlaySettings> play = addCatalogRoutes(service);
    addAccountRoutes(service);
    addConfigRoutes(service, key);
    return play;
}

}  // namespace

DevStack::DevStack(const DevStackOptions& options)
    : m_options(options),
      m_service({options.dataDir, options.keysDir}),
      m_play(addBaseRoutes(m_service, options.configKey)),
      m_auth(m_service),
      m_tvLogin(m_service, m_auth),
      m_subtitles(m_service),
      m_downloads(m_service, &m_subtitles),
      m_tuvi(m_service) {
    if (!options.mediaDir.isEmpty()) {
        // Must precede the addFreeHdRoutes() call below, which gets media() and would otherwise
        // receive a null pointer even with a media folder.
        m_media.emplace(m_service, options.mediaDir);
        playOnMedia(*m_play, *m_media);
        m_downloads.setFile(options.mediaDir + QStringLiteral("/two-audio.mkv"));
    }
    playWithSubtitles(*m_play, m_subtitles);
    addFreeHdRoutes(m_service, media());
    addFreeHdEmbedPages(m_service, options.mediaDir);
    m_downloads.setBytesPerSec(options.downloadBytesPerSec);
}

DevStack::~DevStack() = default;

bool DevStack::startMirror(quint16 port) {
    if (!m_media) {
        m_error = QStringLiteral("a mirror needs media");
        return false;
    }
    m_twin = std::make_unique<DevService>(DevServiceOptions{m_options.dataDir, m_options.keysDir});
    // The twin gets the first media's signing key, so both mirrors work with one key.
    m_twinMedia.emplace(*m_twin, m_options.mediaDir, m_media->signingKey());
    if (m_twin->listen(port) == 0) {
        m_error = m_twin->errorString();
        return false;
    }
    // Done only after listening succeeded: with port 0 the origin is unknown until then.
    m_media->setTwinOrigin(m_twin->origin());
    m_service.followNetworkCut(m_twin.get());
    return true;
}

}  // namespace devservice
