#include "TerminalConsole.h"

#include <QStringDecoder>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace {

// The terminal settings to restore if a signal ends the program while echo is off.
struct termios g_savedTerminal;
volatile sig_atomic_t g_echoOff = 0;

void restoreAndReraise(int signal)
{
    if (g_echoOff)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTerminal);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Switches echo off for its lifetime; the newline the user types is still shown (ECHONL).
class EchoOff {
public:
    EchoOff()
    {
        if (tcgetattr(STDIN_FILENO, &g_savedTerminal) != 0)
            return;
        struct termios hidden = g_savedTerminal;
        hidden.c_lflag &= ~tcflag_t(ECHO);
        hidden.c_lflag |= ECHONL;
        for (int s : { SIGINT, SIGTERM, SIGHUP, SIGQUIT })
            m_previous[m_count++] = { s, std::signal(s, restoreAndReraise) };
        g_echoOff = tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden) == 0;
    }
    ~EchoOff()
    {
        if (g_echoOff)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTerminal);
        g_echoOff = 0;
        for (int i = 0; i < m_count; ++i)
            std::signal(m_previous[i].first, m_previous[i].second);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    std::pair<int, void (*)(int)> m_previous[4];
    int m_count = 0;
};

void writeTo(FILE* stream, const QString& text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

std::optional<QString> nextLine()
{
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // Bytes that are not UTF-8 would silently become U+FFFD, and then another password would
    // open the account: refused instead.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(line.data(), qsizetype(line.size())));
    const bool valid = !utf8.hasError();
    std::fill(line.begin(), line.end(), '\0'); // it may have been a password
    if (!valid) {
        text.fill(QChar(0));
        writeTo(
            stderr, QStringLiteral("输入的不是有效的 UTF-8 文本，没有采用。请把终端或脚本的编码设为 UTF-8 后重试。\n"));
        return std::nullopt;
    }
    return text;
}

} // namespace

bool TerminalConsole::isInteractive() const { return isatty(STDIN_FILENO) == 1; }

std::optional<QString> TerminalConsole::readLine(const QString& prompt)
{
    if (isInteractive())
        writeTo(stderr, prompt);
    return nextLine();
}

std::optional<QString> TerminalConsole::readHidden(const QString& prompt)
{
    if (!isInteractive())
        return nextLine();
    writeTo(stderr, prompt);
    EchoOff echoOff;
    return nextLine();
}

void TerminalConsole::info(const QString& message) { writeTo(stdout, message + '\n'); }

void TerminalConsole::error(const QString& message) { writeTo(stderr, message + '\n'); }

void TerminalConsole::progress(const QString& line, bool done)
{
    if (isatty(STDERR_FILENO) != 1)
        return; // a log gets the closing line only
    writeTo(stderr, QStringLiteral("\r%1\x1b[K%2").arg(line, done ? QStringLiteral("\n") : QString()));
}
