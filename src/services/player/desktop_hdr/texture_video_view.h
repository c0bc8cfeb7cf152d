// The view of a texture output: black, and once the output is attached the picture
// contain-fitted on it. While the player plays the screen stays awake; when the
// application is hidden or suspended the player pauses (and stays paused); the view's
// full-screen requests go to its window.
#pragma once

#include <QPointer>
#include <QQuickItem>

#include <memory>

namespace kx {

class ApplicationStatePause;
class TextureFrameSignal;
class TextureRendererSlot;
class TextureVideoController;
class TextureVideoDirect;
class TextureVideoSurface;
class ScreenSaverInhibitor;

// Tells the views of one output that its controller exists.
class TextureVideoAttachNotice : public QObject {
    Q_OBJECT
public:
    std::shared_ptr<TextureVideoController> controller;
Q_SIGNALS:
    void attached();
};

class TextureVideoView : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(bool showsPicture READ showsPicture NOTIFY showsPictureChanged)
public:
    explicit TextureVideoView(std::shared_ptr<TextureVideoAttachNotice> notice, QQuickItem* parent = nullptr);
    ~TextureVideoView() override;

    // The picture's surface exists (after attach, in an OpenGL scene graph).
    bool showsPicture() const { return m_surface != nullptr; }

    // The screen is kept awake: the player plays.
    bool keepsScreenAwake() const;

    Q_INVOKABLE void enterFullScreen();
    Q_INVOKABLE void leaveFullScreen();

Q_SIGNALS:
    void showsPictureChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void adoptController();
    void makeSurfaceWhenArmed();
    void onPlayerProperty(const QString& name, const QVariant& value);
    // Before each frame of the window: straight into the window's frame while the view
    // stands at its bottom-left corner, else through the item's framebuffer.
    void chooseDrawing();
    void updatePicture();
    void followWindow(QQuickWindow* window);

    std::shared_ptr<TextureVideoAttachNotice> m_notice;
    std::shared_ptr<TextureVideoController> m_controller;
    TextureVideoSurface* m_surface = nullptr;
    TextureVideoDirect* m_direct = nullptr;
    std::shared_ptr<TextureFrameSignal> m_frameSignal;
    QMetaObject::Connection m_frameLink;
    bool m_drawsDirect = false;
    std::unique_ptr<ScreenSaverInhibitor> m_wakeLock;
    std::unique_ptr<ApplicationStatePause> m_statePause;
    bool m_paused = true;
    bool m_idle = true;
};

}  // namespace kx
