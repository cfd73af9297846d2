#pragma once
// A value, or the failure that kept it from being made: what a data operation returns when it has
// something to give back besides its outcome.
#include "Status.h"

#include <QtGlobal>

#include <optional>
#include <utility>

template <typename T> class [[nodiscard]] Result {
public:
    Result(T value)
        : m_value(std::move(value))
        , m_status(Status::success())
    {
    }
    // A failure (or cancelled); never success, which has a value.
    Result(Status failure)
        : m_status(std::move(failure))
    {
        Q_ASSERT(!m_status.ok());
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const Status& status() const { return m_status; }
    const QString& description() const { return m_status.description(); }

    // Only when ok().
    const T& value() const& { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    const T& operator*() const& { return *m_value; }
    const T* operator->() const { return &*m_value; }
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }

private:
    std::optional<T> m_value;
    Status m_status;
};
