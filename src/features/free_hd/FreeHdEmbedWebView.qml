import QtQuick
import QtWebEngine
import KorvantaEmbedGuard
import Korvanta

// An allowed embed page of an outside video host in a web view, framed by a page the
// view writes itself. Made only when an embed shows (the web engine loads with it). The
// profile keeps nothing, every permission is refused, no window, download, dialog, file
// chooser or context menu opens, and which navigations and requests pass and which
// failures end the page is the page object's decision.
Item {
    id: root
    objectName: "freehd-embed-web-view"

    property string url: ""
    readonly property FreeHdEmbedPage page: embedPage

    FreeHdEmbedPage {
        id: embedPage
        view: root
        url: root.url
    }

    Rectangle {
        anchors.fill: parent
        color: "#1A1626"
    }

    WebEngineProfile {
        id: privateProfile
        offTheRecord: true
        onDownloadRequested: function(download) { download.cancel() }
    }

    // Every request of the profile's pages (scripts, frames, pictures, media, XHR) is put
    // to the page object's host rule; bound before the view's first load.
    EmbedRequestGuard {
        profile: privateProfile
        decider: embedPage
    }

    WebEngineView {
        id: web
        objectName: "freehd-embed-engine-view"
        anchors.fill: parent
        profile: privateProfile
        backgroundColor: "#1A1626"
        settings.javascriptEnabled: true
        settings.javascriptCanOpenWindows: false

        onNavigationRequested: function(request) {
            request.action = embedPage.allowsNavigation(request.url.toString(), request.isMainFrame)
                    ? WebEngineNavigationRequest.AcceptRequest : WebEngineNavigationRequest.IgnoreRequest
        }
        onLoadingChanged: function(loadingInfo) { embedPage.loadingChanged(loadingInfo.status) }
        onRenderProcessTerminated: function(status, exitCode) { embedPage.renderProcessGone() }
        onCertificateError: function(error) {
            error.rejectCertificate()
            embedPage.certificateRefused()
        }
        onFeaturePermissionRequested: function(securityOrigin, feature) {
            grantFeaturePermission(securityOrigin, feature, false)
        }
        // Left unanswered, a new window request opens nothing.
        onNewWindowRequested: function(request) {}
        // Answered here, the engine opens none of its own: alert, confirm and prompt
        // return at once as dismissed, the file input gets no file, no menu shows.
        onJavaScriptDialogRequested: function(request) {
            request.accepted = true
            request.dialogReject()
        }
        onFileDialogRequested: function(request) {
            request.accepted = true
            request.dialogReject()
        }
        onContextMenuRequested: function(request) { request.accepted = true }

        Component.onCompleted: {
            if (!embedPage.allowed)
                return
            embedPage.armOwnPage()
            loadHtml(embedPage.html, embedPage.baseUrl)
        }
    }
}
