#pragma once

#include <exception>
#include <optional>
#include <utility>

namespace lidora {

// The value of an asynchronous container: loading, data or error. While loading again after an
// invalidation the previous data stays readable (`valueOrNull`), so screens can keep showing it.
template <typename T>
class AsyncValue
{
public:
    enum class State { Loading, Data, Error };

    static AsyncValue loading(std::optional<T> previous = std::nullopt)
    {
        AsyncValue v;
        v.m_state = State::Loading;
        v.m_value = std::move(previous);
        return v;
    }
    static AsyncValue data(T value)
    {
        AsyncValue v;
        v.m_state = State::Data;
        v.m_value = std::move(value);
        return v;
    }
    static AsyncValue error(std::exception_ptr error, std::optional<T> previous = std::nullopt)
    {
        AsyncValue v;
        v.m_state = State::Error;
        v.m_error = std::move(error);
        v.m_value = std::move(previous);
        return v;
    }

    State state() const { return m_state; }
    bool isLoading() const { return m_state == State::Loading; }
    bool hasData() const { return m_state == State::Data; }
    bool hasError() const { return m_state == State::Error; }
    // Data, or the previous data kept while loading again or after a failed reload.
    bool hasValue() const { return m_value.has_value(); }
    const T &value() const { return *m_value; }
    const std::optional<T> &valueOrNull() const { return m_value; }
    std::exception_ptr error() const { return m_error; }

private:
    AsyncValue() = default;
    State m_state = State::Loading;
    std::optional<T> m_value;
    std::exception_ptr m_error;
};

} // namespace lidora
