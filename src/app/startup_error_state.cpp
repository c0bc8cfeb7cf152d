/*
 * Turns a start-up exception into the texts and icon of the failure view and passes Retry and Quit
 * on as signals. showFailure sorts the exception into three fields, which title, message and icon
 * read on demand. retry raises the busy flag and only showFailure lowers it, so the handler of
 * retryRequested has to report a failed attempt there.
 */
#include "app/startup_error_state.h"

#include "platform/async/user_facing_error.h"
#include "platform/secure_store/keychain.h"
#include "ui/icons/kx_icons.h"

namespace kx {

StartupErrorState::StartupErrorState(QObject* parent) : QObject(parent) {}

QString StartupErrorState::title() const {
    if (!m_keyStore)
        return QStringLiteral("KORVANTA không khởi động được");
    return QStringLiteral("Không mở được kho khóa bảo mật");
}

QString StartupErrorState::message() const {
    if (!m_keyStore && !m_userMessage.isEmpty())
        return m_userMessage;
    if (!m_keyStore)
        return QStringLiteral(
            "Một bước chuẩn bị khi mở ứng dụng không thành công. Xem chi tiết bên dưới, "
            "khắc phục rồi bấm Thử lại.");
    return QStringLiteral(
        "KORVANTA giữ phiên đăng nhập và mã thiết bị trong kho khóa của hệ thống (Secret Service) "
        "nhưng hiện không kết nối được với kho khóa. Hãy khởi động hoặc mở khóa kho khóa "
        "(ví dụ GNOME Keyring hoặc KWallet) rồi bấm Thử lại.");
}

QString StartupErrorState::icon() const {
    return m_keyStore ? KxIcons::lock() : KxIcons::alert();
}

QString StartupErrorState::retryLabel() const {
    return QStringLiteral("Thử lại");
}

QString StartupErrorState::quitLabel() const {
    return QStringLiteral("Thoát");
}

// The pointer must hold an exception, since rethrowing a null one is undefined. The specific
// handler stands before the general one, as the first match wins.
void StartupErrorState::showFailure(const std::exception_ptr& error) {
    QString detail;
    QString userMessage;
    bool keyStore = false;
    try {
        std::rethrow_exception(error);
    } catch (const KeychainError& e) {
        detail = e.detail();  // the system's text: it names what is missing
        keyStore = true;
    } catch (const std::exception& e) {
        detail = QString::fromUtf8(e.what());
        // An error can be both a std::exception and a UserFacingError; the cast finds the second
        // side, so such an error fills the detail box and the message.
        if (const auto* forUsers = dynamic_cast<const UserFacingError*>(&e))
            userMessage = forUsers->userMessage();
    } catch (const UserFacingError& e) {
        userMessage = e.userMessage();
    } catch (...) {
        // Nothing technical to show: the general message stands alone.
    }
    // All three fields are set before the single signal, so bindings never read a mix of the old
    // failure and the new.
    if (detail != m_detail || keyStore != m_keyStore || userMessage != m_userMessage) {
        m_detail = detail;
        m_userMessage = userMessage;
        m_keyStore = keyStore;
        emit detailChanged();
    }
    // Outside the comparison on purpose: a retry that fails in the same way changes no text but
    // must still end the busy state.
    setBusy(false);
}

void StartupErrorState::retry() {
    if (m_busy)
        return;
    // Busy is raised before the signal because a directly connected handler may call showFailure
    // before emit returns; raised afterwards, the flag would stay on and block further retries.
    setBusy(true);
    emit retryRequested();
}

void StartupErrorState::quit() {
    emit quitRequested();
}

void StartupErrorState::setBusy(bool busy) {
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

}  // namespace kx
