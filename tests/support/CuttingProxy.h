#pragma once
// A stand-in for a PostgreSQL server's socket that passes every byte between the program and the
// server, and can cut the connection at the program's next COMMIT: after the server has answered
// it (the store is made, its answer never arrives) or before the server sees it (nothing stored).
// It listens on a Unix socket in a folder of its own, as the server does.
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <thread>

class CuttingProxy {
public:
    enum class Cut { Never, AfterCommitAnswered, BeforeCommitArrives };

    // serverFolder: the folder of the server's socket (its port the default, 5432).
    explicit CuttingProxy(const QString& serverFolder);
    ~CuttingProxy();
    CuttingProxy(const CuttingProxy&) = delete;
    CuttingProxy& operator=(const CuttingProxy&) = delete;

    bool isListening() const { return m_listener >= 0; }
    // An address like the server's, with host= pointing at the proxy.
    QString address(const QString& serverAddress) const;
    void cutAtNextCommit(Cut how) { m_cut = how; }
    // How many connections it has cut so far.
    int cuts() const { return m_cuts; }

private:
    void run();

    QTemporaryDir m_folder;
    QString m_serverSocket;
    int m_listener = -1;
    int m_wake[2] = { -1, -1 };
    std::atomic<Cut> m_cut { Cut::Never };
    std::atomic<int> m_cuts { 0 };
    std::thread m_thread;
};
