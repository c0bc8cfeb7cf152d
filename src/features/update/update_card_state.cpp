/*
 * Turns a release and the shared download state into the card's texts and button flags. The free
 * functions choose wording from their arguments alone, while the object keeps a copy of the
 * download state for its getters. Presses go to the shared controller, whose next state comes back
 * through the listener; the card does not change m_state on a press.
 */
#include "features/update/update_card_state.h"

#include "data/format.h"
#include "features/update/update_providers.h"
#include "platform/async/spawn.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kx {

QString updateSubtitle(const ReleaseInfo& release) {
    if (release.mandatory)
        return QStringLiteral("Bản đang dùng đã cũ, phải cập nhật để tiếp tục xem");
    const QString soon = QStringLiteral("cập nhật trong vài giây");
    // A size below 1 byte counts as unknown and is left out.
    if (release.sizeBytes >= 1)
        return formatBytes(release.sizeBytes) + QStringLiteral(" · ") + soon;
    return soon;
}

QString updateProgressText(int percent, bool android) {
    QString text = QStringLiteral("Đang tải bản mới · ") + QString::number(percent) + u'%';
    if (android)
        text += QStringLiteral(" · Android sẽ hỏi cài khi xong");
    return text;
}

UpdatePrimaryButton updatePrimaryButton(const UpdateDownloadState& state) {
    switch (state.phase) {
    case UpdatePhase::ready:
        // Ready without a file is what the download page route leaves behind, so the button opens
        // that page again.
        return {state.file ? QStringLiteral("Cài đặt") : QStringLiteral("Mở trang tải")};
    case UpdatePhase::error:
        return {QStringLiteral("Tải lại")};
    case UpdatePhase::downloading:
    case UpdatePhase::installing:
        // The label stays as it was before the press; only the button stops acting.
        return {QStringLiteral("Cập nhật ngay"), false};
    case UpdatePhase::idle:
        break;
    }
    return {QStringLiteral("Cập nhật ngay")};
}

UpdateCardState::UpdateCardState(QObject* parent) : UpdateCardState(ProviderContainer::global(), parent) {}

UpdateCardState::UpdateCardState(ProviderContainer* container, QObject* parent)
    : QObject(parent), m_container(container) {
    if (!m_container)
        return;
    m_platform = m_container->read(updatePlatformProvider);
    m_subscription = m_container->listen(
        updateDownloadProvider,
        [this](const UpdateDownloadState& state) {
            m_state = state;
            emit changed();
        },
        true);
}

void UpdateCardState::setRelease(const QVariant& release) {
    // A variant that holds no ReleaseInfo yields a default-constructed one.
    m_release = release.value<ReleaseInfo>();
    emit changed();
}

QString UpdateCardState::title() const {
    return QStringLiteral("Có bản mới ") + m_release.version;
}

QString UpdateCardState::subtitle() const {
    return updateSubtitle(m_release);
}

QString UpdateCardState::notes() const {
    return m_release.notes.trimmed();
}

double UpdateCardState::progressFraction() const {
    return m_state.progress ? m_state.progress->fraction() : 0.0;
}

QString UpdateCardState::progressText() const {
    const bool android = m_platform == ReleasePlatform::android || m_platform == ReleasePlatform::androidTv;
    // A download has no progress until its first report, and shows 0 % until then.
    return updateProgressText(m_state.progress ? m_state.progress->percent() : 0, android);
}

QString UpdateCardState::message() const {
    // A message left in the state during another phase is not shown.
    if (m_state.phase != UpdatePhase::ready && m_state.phase != UpdatePhase::error)
        return {};
    return m_state.message.value_or(QString());
}

bool UpdateCardState::openFolderShown() const {
    return m_state.phase == UpdatePhase::ready && m_state.file &&
           (m_platform == ReleasePlatform::windows || m_platform == ReleasePlatform::macos);
}

QString UpdateCardState::copyCommandLabel() const {
    // The first test matters because two empty optionals compare equal: with nothing copied and no
    // command, the button would claim a copy.
    if (m_copied && m_copied == m_state.installCommand)
        return QStringLiteral("Đã chép lệnh cài");
    return QStringLiteral("Sao chép lệnh cài");
}

UpdateDownloadController* UpdateCardState::controller() const {
    return m_container ? &m_container->notifier(updateDownloadProvider) : nullptr;
}

void UpdateCardState::pressPrimary() {
    UpdateDownloadController* c = controller();
    if (!c || !primaryEnabled())
        return;
    // A ready file is installed without a new download. Ready without a file, an error and idle
    // all go through start(), which picks the page or the download afresh.
    if (m_state.phase == UpdatePhase::ready && m_state.file)
        spawnDetached(c->install(m_release, m_state.file));
    else
        spawnDetached(c->start(m_release));
}

void UpdateCardState::cancel() {
    if (UpdateDownloadController* c = controller())
        c->cancel();
}

void UpdateCardState::copyCommand() {
    // Also guards the dereference below, as the button shows only when there is a command.
    if (!copyCommandShown())
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(*m_state.installCommand);
    // Keeps the command itself, not a flag, so the label falls back once a different command
    // arrives.
    m_copied = m_state.installCommand;
    emit changed();
}

void UpdateCardState::openFolder() {
    if (UpdateDownloadController* c = controller())
        spawnDetached(c->openFolder());
}

}  // namespace kx
