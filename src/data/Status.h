#pragma once
// Outcome of a data operation: success, a failure with a description for the user, or cancelled
// (the user has been told already, or the operation was no request of theirs: nothing to show).
#include <QString>

class [[nodiscard]] Status {
public:
    static Status success() { return Status(); }
    // An empty description is taken as cancelled, as callers wrote it before there was cancelled().
    static Status failure(const QString& description) { return Status(description); }
    static Status cancelled() { return Status(QString()); }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    bool isCancelled() const { return m_failed && m_description.isEmpty(); }
    // What to tell the user; empty on success and when cancelled.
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
