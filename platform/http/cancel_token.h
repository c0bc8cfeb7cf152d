// Cancels the requests it is given to: copies share one state, so the caller keeps a copy
// and calls cancel() while the request holds another.
#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace kx::http {

class CancelToken {
public:
    CancelToken();

    void cancel(const QString& reason = {});
    bool isCancelled() const { return m_state->cancelled; }
    QString reason() const { return m_state->reason; }

    // Runs `callback` once when cancelled (at once when already cancelled), until the
    // returned registration is destroyed.
    class Registration {
    public:
        Registration() = default;
        Registration(std::weak_ptr<void> state, int id);
        Registration(Registration&& other) noexcept;
        Registration& operator=(Registration&& other) noexcept;
        ~Registration();

    private:
        void release();
        std::weak_ptr<void> m_state;
        int m_id = 0;
    };
    [[nodiscard]] Registration onCancel(std::function<void()> callback) const;

    friend bool operator==(const CancelToken& a, const CancelToken& b) { return a.m_state == b.m_state; }

private:
    struct State {
        bool cancelled = false;
        QString reason;
        int nextId = 1;
        std::map<int, std::function<void()>> callbacks;
    };
    std::shared_ptr<State> m_state;
    friend class Registration;
};

}  // namespace kx::http
