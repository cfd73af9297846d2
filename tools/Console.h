#pragma once
// Where personnel-admin asks its questions and says what happened: the terminal in the
// program, a script in the tests.
#include <QString>

#include <optional>

class Console {
public:
    virtual ~Console() = default;

    // Whether a person is typing (standard input is a terminal) rather than a script feeding lines.
    virtual bool isInteractive() const = 0;
    // One line as typed, shown while typed; nullopt at the end of the input.
    virtual std::optional<QString> readLine(const QString& prompt) = 0;
    // One line that is never shown; nullopt at the end of the input.
    virtual std::optional<QString> readHidden(const QString& prompt) = 0;

    virtual void info(const QString& message) = 0;
    virtual void error(const QString& message) = 0;
    // A line that replaces itself while a long run goes on, where a person watches; done ends it.
    virtual void progress(const QString& line, bool done)
    {
        Q_UNUSED(line);
        Q_UNUSED(done);
    }
};
