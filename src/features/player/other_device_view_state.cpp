/*
 * Derives the view's texts and icons from one stored Content. The owner's show() replaces the
 * content and both callbacks together and then emits changed(), after which the bound properties
 * are read again. Presses go the other way, through takeOver() and leave() to the owner's
 * callbacks, and the owner reports progress by calling show() again.
 */
#include "features/player/other_device_view_state.h"

#include "ui/icons/other_device_icons.h"

namespace kx {

void OtherDeviceViewState::show(Content content, std::function<void()> takeOver, std::function<void()> leave) {
    m_content = std::move(content);
    m_takeOver = std::move(takeOver);
    m_leave = std::move(leave);
    emit changed();
}

QString OtherDeviceViewState::body() const {
    return otherDeviceBody(m_content.mode, m_content.device, m_content.message);
}

// The general icon also covers a stopped screen whose device is known; cardIcon() looks at the
// device alone.
QString OtherDeviceViewState::tileIcon() const {
    if (stopped() || !m_content.device)
        return OtherDeviceIcons::devices();
    return OtherDeviceIcons::forType(m_content.device->type);
}

QString OtherDeviceViewState::cardIcon() const {
    return m_content.device ? OtherDeviceIcons::forType(m_content.device->type) : OtherDeviceIcons::devices();
}

QString OtherDeviceViewState::deviceMeta() const {
    return m_content.device ? otherDeviceMeta(*m_content.device) : QString();
}

QString OtherDeviceViewState::note() const {
    return QStringLiteral("Máy kia chỉ bị dừng phim: vẫn đăng nhập, phim đã tải trên máy đó vẫn xem được.");
}

QString OtherDeviceViewState::sideText() const {
    return QStringLiteral("Mỗi tài khoản xem được trên một thiết bị cùng lúc. Phim đang xem dở được lưu vị trí để "
                          "xem tiếp ở máy nào cũng được.");
}

QString OtherDeviceViewState::primaryLabel() const {
    return stopped() ? QStringLiteral("Xem tiếp ở đây") : otherDeviceTakeOverLabel;
}

QString OtherDeviceViewState::secondaryLabel() const {
    return stopped() ? QStringLiteral("Quay lại") : QStringLiteral("Để sau");
}

void OtherDeviceViewState::takeOver() {
    // The second test matters because calling an empty std::function throws; a press before the
    // first show() therefore does nothing.
    if (!m_content.busy && m_takeOver)
        m_takeOver();
}

void OtherDeviceViewState::leave() {
    if (!m_content.busy && m_leave)
        m_leave();
}

}  // namespace kx
