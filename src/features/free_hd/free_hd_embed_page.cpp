#include "features/free_hd/free_hd_embed_page.h"

#include "features/free_hd/free_hd_embed_settings.h"
#include "platform/provider/provider_container.h"

namespace kx {

FreeHdEmbedPage::FreeHdEmbedPage(QObject* parent) : ScreenViewState(parent) {}

void FreeHdEmbedPage::setUrl(const QString& url) {
    if (url == m_url)
        return;
    m_url = url;
    emit changed();
}

FreeHdEmbedSettings FreeHdEmbedPage::settings() const {
    if (ProviderContainer* container = ScreenContext::of(view()).container())
        return container->read(freeHdEmbedSettingsProvider);
    return builtInFreeHdEmbedSettings();
}

FreeHdEmbedNavigation& FreeHdEmbedPage::navigation() {
    if (!m_navigation)
        m_navigation.emplace(settings());
    return *m_navigation;
}

bool FreeHdEmbedPage::allowed() const {
    return isAllowedEmbedUrl(m_url, settings());
}

QString FreeHdEmbedPage::html() const {
    return allowed() ? freeHdEmbedHtml(m_url) : QString();
}

QString FreeHdEmbedPage::baseUrl() const {
    return settings().base;
}

void FreeHdEmbedPage::armOwnPage() {
    navigation().armOwnPage();
}

bool FreeHdEmbedPage::allowsNavigation(const QString& url, bool mainFrame) {
    return navigation().allows(url, mainFrame);
}

bool FreeHdEmbedPage::allowsRequest(const QString& url, bool mainFrame) {
    return navigation().allowsRequest(url, mainFrame);
}

void FreeHdEmbedPage::loadingChanged(int status) {
    if (status == loadFailed)
        fail();
}

void FreeHdEmbedPage::renderProcessGone() {
    fail();
}

void FreeHdEmbedPage::certificateRefused() {
    fail();
}

void FreeHdEmbedPage::fail() {
    if (m_failed)
        return;
    m_failed = true;
    emit mainFrameError();
}

}  // namespace kx
