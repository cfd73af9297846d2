#include "CuttingProxy.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstring>
#include <vector>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const char* const kSocketName = ".s.PGSQL.5432";

bool fill(sockaddr_un* address, const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.size() >= qsizetype(sizeof address->sun_path))
        return false;
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path, encoded.constData(), size_t(encoded.size()));
    return true;
}

bool sendAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

quint32 lengthAt(const QByteArray& bytes, qsizetype at)
{
    quint32 length = 0;
    std::memcpy(&length, bytes.constData() + at, 4);
    return ntohl(length);
}

// One program's connection: what the program sent that is not passed on yet (whole messages
// are passed one at a time, so that a COMMIT can be recognised).
struct Link {
    int client = -1;
    int server = -1;
    bool started = false; // the startup message, which has no type byte, has gone through
    QByteArray fromClient;
};

void closeLink(Link& link)
{
    ::close(link.client);
    ::close(link.server);
    link.client = link.server = -1;
}

// Reads the server's answers until it is ready for the next query, and drops them.
void swallowAnswer(int server)
{
    QByteArray answer;
    char buffer[4096];
    for (;;) {
        for (qsizetype at = 0; at + 5 <= answer.size();) {
            const quint32 length = lengthAt(answer, at + 1);
            if (at + 1 + qsizetype(length) > answer.size())
                break;
            if (answer.at(at) == 'Z')
                return;
            at += 1 + length;
        }
        const ssize_t got = ::recv(server, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        answer.append(buffer, got);
    }
}

bool isCommit(const QByteArray& message)
{
    if (message.isEmpty() || message.at(0) != 'Q')
        return false;
    return message.mid(5).trimmed().toUpper().startsWith("COMMIT");
}

} // namespace

CuttingProxy::CuttingProxy(const QString& serverFolder)
    : m_serverSocket(QDir(serverFolder).filePath(kSocketName))
{
    sockaddr_un address;
    if (!m_folder.isValid() || !fill(&address, QDir(m_folder.path()).filePath(kSocketName)) || ::pipe(m_wake) != 0)
        return;
    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listener, 16) != 0) {
        ::close(m_listener);
        m_listener = -1;
        return;
    }
    m_thread = std::thread([this] { run(); });
}

CuttingProxy::~CuttingProxy()
{
    if (m_thread.joinable()) {
        const char stop = 's';
        static_cast<void>(::write(m_wake[1], &stop, 1));
        m_thread.join();
    }
    for (int fd : { m_listener, m_wake[0], m_wake[1] })
        if (fd >= 0)
            ::close(fd);
}

QString CuttingProxy::address(const QString& serverAddress) const
{
    QString changed = serverAddress;
    const qsizetype host = changed.indexOf(QLatin1String("host="));
    const qsizetype end = changed.indexOf('&', host);
    return changed.replace(host, (end < 0 ? changed.size() : end) - host, "host=" + m_folder.path());
}

void CuttingProxy::run()
{
    std::vector<Link> links;
    char buffer[65536];
    for (;;) {
        std::vector<pollfd> watched { { m_wake[0], POLLIN, 0 }, { m_listener, POLLIN, 0 } };
        for (const Link& link : links) {
            watched.push_back({ link.client, POLLIN, 0 });
            watched.push_back({ link.server, POLLIN, 0 });
        }
        if (::poll(watched.data(), nfds_t(watched.size()), -1) < 0)
            continue;
        if (watched[0].revents)
            break;
        const size_t polled = links.size(); // a link accepted now is watched from the next round
        if (watched[1].revents & POLLIN) {
            Link link;
            link.client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            link.server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un server;
            if (link.client >= 0 && link.server >= 0 && fill(&server, m_serverSocket)
                && ::connect(link.server, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0)
                links.push_back(link);
            else
                closeLink(link);
        }
        for (size_t i = 0; i < polled; ++i) {
            Link& link = links[i];
            const pollfd& client = watched[2 + 2 * i];
            const pollfd& server = watched[3 + 2 * i];
            bool open = true;
            if (server.revents) {
                const ssize_t got = ::recv(link.server, buffer, sizeof buffer, 0);
                open = got > 0 && sendAll(link.client, buffer, got);
            }
            if (open && client.revents) {
                const ssize_t got = ::recv(link.client, buffer, sizeof buffer, 0);
                open = got > 0;
                if (open)
                    link.fromClient.append(buffer, got);
            }
            // Whole messages on to the server, one at a time.
            while (open && link.fromClient.size() >= (link.started ? 5 : 4)) {
                const qsizetype header = link.started ? 1 : 0;
                const qsizetype size = header + qsizetype(lengthAt(link.fromClient, header));
                if (link.fromClient.size() < size)
                    break;
                const QByteArray message = link.fromClient.left(size);
                link.fromClient.remove(0, size);
                link.started = true;
                const Cut cut = m_cut.load();
                if (cut != Cut::Never && isCommit(message)) {
                    m_cut = Cut::Never;
                    if (cut == Cut::AfterCommitAnswered && sendAll(link.server, message.constData(), message.size()))
                        swallowAnswer(link.server);
                    ++m_cuts;
                    open = false;
                    break;
                }
                open = sendAll(link.server, message.constData(), message.size());
            }
            if (!open)
                closeLink(link);
        }
        std::erase_if(links, [](const Link& link) { return link.client < 0; });
    }
    for (Link& link : links)
        closeLink(link);
}
