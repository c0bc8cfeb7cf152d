// Hands an HLS stream to a local ffmpeg without letting it reach the network: a plain
// HTTP service on 127.0.0.1 (a random 128-bit token in every path) whose playlists and
// media are fetched, when ffmpeg asks for them, through the app's own client and so
// under the media servers' trust. Playlists are rewritten so that every address in them
// leads back here; media bodies are passed on as they arrive, never held whole. All of
// it runs on the thread that made it, without blocking.
#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <memory>

namespace kx {

namespace http {
class HttpClient;
}

struct HlsRelayState;

class HlsRelay {
public:
    // Listens on a free port of 127.0.0.1; null when none could be had.
    static std::unique_ptr<HlsRelay> start(std::shared_ptr<http::HttpClient> client);
    // Stops listening, ends every connection and every fetch in flight.
    ~HlsRelay();

    HlsRelay(const HlsRelay&) = delete;
    HlsRelay& operator=(const HlsRelay&) = delete;

    // The local address of the playlist at `url` (rewritten when served).
    QString playlistAddress(const QString& url);
    // The local address of the file at `url`, passed on as it is.
    QString fileAddress(const QString& url);
    // As playlistAddress and fileAddress, but under a token of its own that is answered
    // once: the addresses a program is started with show in the process list to every
    // local user, and must lead nowhere once that program has opened them. What they
    // serve leads on to the relay's own token, which is never shown there.
    QString oneTimePlaylistAddress(const QString& url);
    QString oneTimeFileAddress(const QString& url);

    // The first fetch that failed (an HttpFailure, or a refused address or playlist);
    // null while none has. A failed fetch is answered with 502, and ffmpeg may skip what
    // it could not read, so a run with a failure is a failed run whatever ffmpeg says.
    std::exception_ptr failure() const;
    // Called once, at the first failure.
    void setOnFailure(std::function<void()> onFailure);

    // How many fetches were started, for tests.
    int fetchesStarted() const;

    // The most playlist bytes read.
    static constexpr qint64 maxPlaylistBytes = 8 * 1024 * 1024;

private:
    explicit HlsRelay(std::shared_ptr<HlsRelayState> state);

    std::shared_ptr<HlsRelayState> m_state;
};

}  // namespace kx
