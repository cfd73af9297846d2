#pragma once
// A throw-away PostgreSQL server of one test's own (scripts/test-server.sh), for a test that stops
// it, cuts its connections or needs other settings than the shared test server's; stopped and
// removed when the object goes, also when the test fails.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class OwnServer {
public:
    // Settings as NAME=VALUE (max_connections=100, port=5466), over the script's defaults.
    explicit OwnServer(const QStringList& settings = {});
    ~OwnServer();
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    bool started() const { return m_started; }
    // halt, resume (the data kept) or stop.
    bool script(const QString& action);
    // Its address over the Unix socket.
    QString address() const;
    // The folder the server keeps its socket, data and log in (owned by the server's account).
    QString folder() const;
    // Runs a command as the server's account (postgres when the tests run as root); true on success.
    bool runAsServer(const QStringList& command) const;

private:
    QString stateFile(const QString& name) const;

    QTemporaryDir m_state;
    bool m_started = false;
};
