#include "OwnServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <unistd.h>

namespace {

bool succeeded(QProcess& process)
{
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

OwnServer::OwnServer(const QStringList& settings)
{
    QProcess process;
    process.start("bash",
        QStringList { QStringLiteral(PERSONNEL_SOURCE_DIR "/scripts/test-server.sh"), "start", m_state.path() }
            + settings);
    m_started = succeeded(process);
    if (!m_started)
        qWarning("%s", process.readAllStandardError().constData());
}

OwnServer::~OwnServer() { static_cast<void>(script("stop")); } // nothing more to do when it fails

bool OwnServer::script(const QString& action)
{
    QProcess process;
    process.start("bash", { QStringLiteral(PERSONNEL_SOURCE_DIR "/scripts/test-server.sh"), action, m_state.path() });
    return succeeded(process);
}

QString OwnServer::stateFile(const QString& name) const
{
    QFile file(QDir(m_state.path()).filePath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

QString OwnServer::address() const { return stateFile("address"); }

QString OwnServer::folder() const { return stateFile("folder"); }

bool OwnServer::runAsServer(const QStringList& command) const
{
    QProcess process;
    if (::geteuid() == 0)
        process.start("runuser", QStringList { "-u", "postgres", "--" } + command);
    else
        process.start(command.first(), command.mid(1));
    return succeeded(process);
}
