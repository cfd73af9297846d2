#pragma once
// Outcome of a data operation: success, or a failure with a description for the user.
#include <QString>

class Status {
public:
    static Status success() { return Status(); }
    static Status failure(const QString& description) { return Status(description); }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const QString& description() const { return m_description; }

private:
    Status() = default;
    explicit Status(const QString& description)
        : m_failed(true)
        , m_description(description)
    {
    }
    bool m_failed = false;
    QString m_description;
};
