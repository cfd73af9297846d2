#pragma once
// Answers personnel-admin's questions from a list, as a person at a terminal or a script would,
// and keeps everything it said.
#include "Console.h"

#include <QString>
#include <QStringList>

class ScriptedConsole : public Console {
public:
    explicit ScriptedConsole() = default;
    explicit ScriptedConsole(const QStringList& answers, bool interactive = false)
        : m_answers(answers)
        , m_interactive(interactive)
    {
    }
    bool isInteractive() const override { return m_interactive; }
    std::optional<QString> readLine(const QString& prompt) override { return next(prompt); }
    std::optional<QString> readHidden(const QString& prompt) override { return next(prompt); }
    void info(const QString& message) override { output += message + '\n'; }
    void error(const QString& message) override { output += message + '\n'; }

    QString output; // everything the tool said, prompts included
    int asked = 0;

private:
    std::optional<QString> next(const QString& prompt)
    {
        output += prompt;
        ++asked;
        if (m_answers.isEmpty())
            return std::nullopt;
        return m_answers.takeFirst();
    }
    QStringList m_answers;
    bool m_interactive = false;
};
