// The state of an asynchronous provider: loading, data or error. A reload keeps the
// previous data (or error) so that a screen can keep showing it while loading.
#pragma once

#include "platform/async/user_facing_error.h"

#include <QString>

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

namespace kx {

template <typename T>
class AsyncValue {
public:
    static AsyncValue loading() { return AsyncValue(); }
    static AsyncValue data(T value) {
        AsyncValue v;
        v.m_loading = false;
        v.m_value = std::move(value);
        return v;
    }
    static AsyncValue error(std::exception_ptr error) {
        AsyncValue v;
        v.m_loading = false;
        v.m_error = std::move(error);
        return v;
    }

    // Loading again, keeping what was shown before.
    AsyncValue asLoading() const {
        AsyncValue v = *this;
        v.m_loading = true;
        return v;
    }

    // A finished load: new data replaces any error; an error keeps the earlier data.
    AsyncValue withData(T value) const {
        AsyncValue v;
        v.m_loading = false;
        v.m_value = std::move(value);
        return v;
    }
    AsyncValue withError(std::exception_ptr error) const {
        AsyncValue v = *this;
        v.m_loading = false;
        v.m_error = std::move(error);
        return v;
    }

    bool isLoading() const { return m_loading; }
    // Loading while an earlier value or error is still at hand.
    bool isRefreshing() const { return m_loading && (m_value.has_value() || m_error); }
    bool hasValue() const { return m_value.has_value(); }
    bool hasError() const { return static_cast<bool>(m_error); }
    // Which of the three a screen renders: an error wins over stale data once loading ends.
    bool showsError() const { return !m_loading && m_error; }
    bool showsData() const { return !showsError() && m_value.has_value(); }

    const T& value() const {
        if (!m_value)
            throw std::logic_error("AsyncValue holds no value");
        return *m_value;
    }
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }
    const std::exception_ptr& errorPtr() const { return m_error; }
    QString errorMessage() const { return m_error ? describeException(m_error) : QString(); }
    [[noreturn]] void rethrow() const {
        if (m_error)
            std::rethrow_exception(m_error);
        throw std::logic_error("AsyncValue holds no error");
    }

private:
    AsyncValue() = default;
    bool m_loading = true;
    std::optional<T> m_value;
    std::exception_ptr m_error;
};

}  // namespace kx
