/*
 * Moves a TV code from typed, scanned or route text to an approval, with one phase field deciding
 * what is shown and allowed. open, next and scanned turn text into a code and hand it to
 * toConfirm, which starts the lookup. approve then sends the code, and the outcome leads to
 * success, to the device-limit card, to an error on the current card or back to the field. The
 * getters compute their texts from the stored fields when read, so a change of state has to be
 * followed by changed().
 */
#include "features/tv_approve/approve_tv_state.h"

#include "core/network/api_exception.h"
#include "data/models/tv.h"
#include "data/repositories/account_providers.h"
#include "data/repositories/tv_repository.h"
#include "features/tv_approve/tv_approve_text.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"

#include <QPointer>
#include <QTimer>

namespace kx {

namespace {

const QString approveUnknownCode = QStringLiteral("Mã không đúng hoặc đã hết hạn");

// The failure as a service error; anything else as one without a message (shown as the
// general "try later"), so the screen never stays busy.
ApiException approveServiceErrorOf(std::exception_ptr failure) {
    // An exception_ptr cannot be inspected directly, so it is rethrown here and sorted by the
    // catch clauses. It must not be null, as rethrowing a null one is undefined.
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& error) {
        return error;
    } catch (...) {
        return ApiException(QStringLiteral("UNKNOWN"), QString());
    }
}

}  // namespace

ApproveTvState::ApproveTvState(QObject* parent) : QObject(parent) {}

void ApproveTvState::open(QQuickItem* view, const QString& routeCode) {
    open(ScreenContext::of(view), routeCode);
}

void ApproveTvState::open(const ScreenContext& screen, const QString& routeCode) {
    // Stored before anything else, because toConfirm leads to startLookup, which takes the
    // container from it.
    m_screen = screen;
    const QString text = routeCode.trimmed();
    if (const std::optional<QString> code = parseTvCodeFromQr(text)) {
        m_codeText = formatTvCodeInput(*code);
        toConfirm(*code);
        return;
    }
    // Opening without a code is no mistake and shows no error; only text that was given but holds
    // no code does. The text is trimmed, so blanks alone count as none.
    if (!text.isEmpty())
        m_inputError = approveUnknownCode;
    emit changed();
}

QString ApproveTvState::editCode(const QString& text) {
    const QString formatted = formatTvCodeInput(text);
    const bool hadError = m_inputError.has_value();
    m_inputError.reset();
    // The formatted text is returned even when nothing is emitted. With "ABCD" in the field,
    // typing a 1 gives "ABCD1", which formats to "ABCD" again: the state is unchanged, but the
    // field still has to drop the 1.
    if (formatted != m_codeText || hadError) {
        m_codeText = formatted;
        emit changed();
    }
    return m_codeText;
}

void ApproveTvState::next() {
    const std::optional<QString> code = normalizeTvCode(m_codeText);
    if (!code) {
        m_inputError = QStringLiteral("Mã gồm 8 ký tự, ví dụ ABCD-EFGH");
        emit changed();
        return;
    }
    toConfirm(*code);
}

void ApproveTvState::scanned(const QString& text) {
    // A read that arrives once a code is being confirmed is dropped; it would otherwise replace
    // the code on the card and restart the lookup.
    if (m_phase != Phase::input)
        return;
    if (const std::optional<QString> code = parseTvCodeFromQr(text.trimmed())) {
        toConfirm(*code);
        return;
    }
    // A camera may read the same wrong picture again and again; setting the error only when there
    // is none emits changed() once. An error already showing keeps its text.
    if (!m_inputError) {
        m_inputError = QStringLiteral("Mã QR này không phải mã đăng nhập TV");
        emit changed();
    }
}

// The only way into the confirm phase. m_code must be set before startLookup, which dereferences
// it and also emits changed() for the fields assigned here.
void ApproveTvState::toConfirm(const QString& code) {
    m_code = code;
    m_inputError.reset();
    m_approvalError.reset();
    m_phase = Phase::confirm;
    startLookup();
}

void ApproveTvState::startLookup() {
    // Each lookup remembers the counter's value at its start. If lookup 1 is followed by lookup 2,
    // the member is 2 and the late answer of 1 fails the comparison in lookupEnded.
    const int generation = ++m_lookupGeneration;
    m_lookup.reset();
    m_looking = true;
    emit changed();
    ProviderContainer* container = m_screen.container();
    if (!container)
        return;
    const TvLookupFunction lookup = container->read(tvLookupProvider);
    // Copied now, since m_code may hold another code by the time the timer fires.
    const QString code = *m_code;
    // The timer is dropped along with this object, its context, but a lookup already started may
    // end later; the QPointer is null by then.
    QPointer<ApproveTvState> self(this);
    // In a later turn, so the confirm step shows before anything is sent.
    QTimer::singleShot(0, this, [self, generation, lookup, code] {
        kx::spawn(
            lookup(code),
            [self, generation](std::optional<TvLookup> found) {
                if (self)
                    self->lookupEnded(generation, std::move(found), std::nullopt);
            },
            [self, generation](std::exception_ptr failure) {
                if (self)
                    self->lookupEnded(generation, std::nullopt, approveServiceErrorOf(failure));
            });
    });
}

void ApproveTvState::lookupEnded(int generation, std::optional<TvLookup> lookup, std::optional<ApiException> error) {
    if (!m_screen.mounted() || generation != m_lookupGeneration || m_phase != Phase::confirm)
        return;
    m_looking = false;
    // Only an unknown code ends the confirm step. After any other failure m_lookup stays empty and
    // the approve button is enabled, just without details of the TVs.
    if (error && error->code() == QLatin1String("CODE_NOT_FOUND")) {
        backToInput(approveErrorMessage(*error));
        return;
    }
    m_lookup = error ? std::nullopt : std::move(lookup);
    emit changed();
}

void ApproveTvState::cancel() {
    // Leaving during an approval would let its answer switch the screen to success or the device
    // limit after the user had returned to the field.
    if (m_busy)
        return;
    m_approvalError.reset();
    m_existingTv.reset();
    backToInput(std::nullopt);
}

void ApproveTvState::backToInput(std::optional<QString> error) {
    m_phase = Phase::input;
    m_lookup.reset();
    m_looking = false;
    // Advancing the counter without starting a lookup makes one still under way stale.
    ++m_lookupGeneration;
    // A scanned code was never typed, so the field is filled from m_code here: ABCDEFGH shows as
    // ABCD-EFGH.
    if (m_code)
        m_codeText = formatTvCodeInput(*m_code);
    m_inputError = std::move(error);
    emit changed();
}

// The device-limit card has already named the old TV, so from there replacement is requested
// outright. From confirm it depends on whether the lookup reported a signed-in TV, hence the wait
// for the lookup to end. Without lookup details false is sent, and a device-limit refusal then
// brings up the other card.
void ApproveTvState::approve() {
    if (m_phase == Phase::deviceLimit)
        sendApproval(true);
    else if (m_phase == Phase::confirm && !m_looking)
        sendApproval(m_lookup && m_lookup->currentTv.has_value());
}

void ApproveTvState::sendApproval(bool replaceDevice) {
    ProviderContainer* container = m_screen.container();
    if (!m_code || m_busy || !container)
        return;
    m_busy = true;
    m_approvalError.reset();
    emit changed();
    QPointer<ApproveTvState> self(this);
    kx::spawn(
        container->read(tvRepositoryProvider)->approve(*m_code, replaceDevice),
        [self](TvApproveResult result) {
            if (self && self->m_screen.mounted())
                self->approvalEnded(result.name.trimmed());
        },
        [self](std::exception_ptr failure) {
            if (self && self->m_screen.mounted())
                self->approvalFailed(approveServiceErrorOf(failure));
        });
}

void ApproveTvState::approvalEnded(const QString& tvName) {
    m_busy = false;
    // The name in the approval's answer comes first, then the one from the lookup; with neither,
    // cardTitle uses its wording without a name.
    m_approvedName = !tvName.isEmpty() ? tvName : m_lookup ? m_lookup->tvName : QString();
    m_phase = Phase::success;
    emit changed();
}

void ApproveTvState::approvalFailed(const ApiException& error) {
    m_busy = false;
    // A device limit is put to the user as a question and not as an error. m_code stays in place,
    // so approve() can send the same code again, this time with replacement.
    if (std::optional<ExistingTv> existing = existingTvOf(error)) {
        m_existingTv = std::move(existing);
        m_phase = Phase::deviceLimit;
        emit changed();
        return;
    }
    // An unknown code cannot succeed on a retry, so the user returns to the field. Other failures
    // stay on the current card with the button enabled again.
    if (error.code() == QLatin1String("CODE_NOT_FOUND")) {
        backToInput(approveErrorMessage(error));
        return;
    }
    m_approvalError = approveErrorMessage(error);
    emit changed();
}

void ApproveTvState::goBack() {
    Router* router = m_screen.router();
    if (!router)
        return;
    router->popOrGo(QStringLiteral("/tai-khoan"));
}

QString ApproveTvState::phase() const {
    switch (m_phase) {
    case Phase::input:
        return QStringLiteral("input");
    case Phase::confirm:
        return QStringLiteral("confirm");
    case Phase::success:
        return QStringLiteral("success");
    case Phase::deviceLimit:
        return QStringLiteral("deviceLimit");
    }
    return QString();
}

bool ApproveTvState::canContinue() const {
    // The same check as in next(), so while this is true next() goes on to confirm and does not
    // show the format error.
    return normalizeTvCode(m_codeText).has_value();
}

QString ApproveTvState::cardTitle() const {
    switch (m_phase) {
    case Phase::confirm:
        return confirmTitle(m_lookup);
    case Phase::deviceLimit:
        return QStringLiteral("Tài khoản đã có một TV");
    case Phase::success:
        return m_approvedName.isEmpty() ? QStringLiteral("Đã đăng nhập TV")
                                        : QStringLiteral("Đã đăng nhập TV ") + m_approvedName;
    case Phase::input:
        break;
    }
    return QString();
}

QStringList ApproveTvState::cardLines() const {
    switch (m_phase) {
    case Phase::confirm: {
        QStringList lines{QStringLiteral("Mã ") + m_code.value_or(QString()) +
                              (m_looking ? QStringLiteral(" · đang tìm TV…") : QString()),
                          QStringLiteral("TV sẽ dùng tài khoản và gói VIP của bạn, tính là 1 thiết bị.")};
        // currentTv may be present without a name; label() then supplies a general one, so the
        // sign-out warning still appears.
        if (m_lookup && m_lookup->currentTv)
            lines << QStringLiteral("TV đang đăng nhập (") + m_lookup->currentTv->label() + QStringLiteral(") sẽ bị đăng xuất.");
        return lines;
    }
    case Phase::deviceLimit:
        return {QStringLiteral("TV đang đăng nhập: ") + (m_existingTv ? m_existingTv->label() : ExistingTv{}.label()),
                QStringLiteral("Mỗi tài khoản chỉ dùng được 1 TV. Thay TV này thì TV cũ bị đăng xuất.")};
    case Phase::success:
        return {QStringLiteral("TV đang dùng tài khoản và gói VIP của bạn.")};
    case Phase::input:
        break;
    }
    return {};
}

QString ApproveTvState::approveLabel() const {
    if (m_phase == Phase::deviceLimit)
        return QStringLiteral("Thay TV này");
    // In the confirm phase this is the condition approve() passes as replaceDevice, so the label
    // announces a replacement exactly when one is requested. Keep the two in step.
    return m_lookup && m_lookup->currentTv ? QStringLiteral("Thay TV và xác nhận") : QStringLiteral("Xác nhận");
}

}  // namespace kx
