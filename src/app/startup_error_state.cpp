#include "app/startup_error_state.h"

#include "platform/async/user_facing_error.h"
#include "platform/secure_store/keychain.h"

namespace kx {

StartupErrorState::StartupErrorState(QObject* parent) : QObject(parent) {}

QString StartupErrorState::title() const {
    return QStringLiteral("Không mở được kho khóa bảo mật");
}

QString StartupErrorState::message() const {
    return QStringLiteral(
        "KORVANTA giữ phiên đăng nhập và mã thiết bị trong kho khóa của hệ thống (Secret Service) "
        "nhưng hiện không kết nối được với kho khóa. Hãy khởi động hoặc mở khóa kho khóa "
        "(ví dụ GNOME Keyring hoặc KWallet) rồi bấm Thử lại.");
}

QString StartupErrorState::retryLabel() const {
    return QStringLiteral("Thử lại");
}

QString StartupErrorState::quitLabel() const {
    return QStringLiteral("Thoát");
}

void StartupErrorState::showFailure(const std::exception_ptr& error) {
    QString detail;
    try {
        std::rethrow_exception(error);
    } catch (const KeychainError& e) {
        detail = e.detail();  // the system's text: it names what is missing
    } catch (...) {
        detail = describeException(std::current_exception());
    }
    if (detail != m_detail) {
        m_detail = detail;
        emit detailChanged();
    }
    setBusy(false);
}

void StartupErrorState::retry() {
    if (m_busy)
        return;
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
