#pragma once
// The real console: prompts and messages on stderr (results on stdout), passwords read with
// the terminal's echo switched off.
#include "Console.h"

class TerminalConsole : public Console {
public:
    bool isInteractive() const override;
    std::optional<QString> readLine(const QString& prompt) override;
    std::optional<QString> readHidden(const QString& prompt) override;
    void info(const QString& message) override;
    void error(const QString& message) override;
    void progress(const QString& line, bool done) override;
};
