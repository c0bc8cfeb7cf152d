// One argument of a copyWith for a field that may hold none: left out (the copy keeps the
// field), none (the copy clears it) or a value. A plain std::optional cannot tell the
// first two apart.
#pragma once

#include <optional>
#include <utility>

namespace kx {

template <typename T>
class OptionalChange {
public:
    OptionalChange() = default;
    OptionalChange(std::nullopt_t) : m_given(true) {}
    OptionalChange(T value) : m_given(true), m_value(std::move(value)) {}
    OptionalChange(std::optional<T> value) : m_given(true), m_value(std::move(value)) {}

    bool given() const { return m_given; }
    void applyTo(std::optional<T>& field) const {
        if (m_given)
            field = m_value;
    }

private:
    bool m_given = false;
    std::optional<T> m_value;
};

}  // namespace kx
