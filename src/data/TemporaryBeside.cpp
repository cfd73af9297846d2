#include "TemporaryBeside.h"

#include "FileTarget.h"
#include "SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The files a signal handler removes: plain buffers, as nothing else may be touched there.
struct Slot {
    std::atomic<int> state { 0 }; // 0 free, 1 being filled or emptied, 2 in use
    char path[PATH_MAX];
    char journal[PATH_MAX + 8];
};
Slot g_slots[8];

void removeOnSignal(int signal)
{
    for (Slot& slot : g_slots) {
        if (slot.state.load() == 2) {
            ::unlink(slot.path);
            ::unlink(slot.journal);
        }
    }
    // Then the signal's usual end, so that whoever sent it sees it.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Only where the signal would end the process anyway: a caller that ignores or handles one keeps it.
void installHandlersOnce()
{
    static const bool installed = [] {
        for (int s : { SIGINT, SIGTERM, SIGHUP }) {
            struct sigaction current;
            if (::sigaction(s, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO)
                || current.sa_handler != SIG_DFL)
                continue;
            struct sigaction handler = {};
            handler.sa_handler = removeOnSignal;
            sigemptyset(&handler.sa_mask);
            ::sigaction(s, &handler, nullptr);
        }
        return true;
    }();
    (void)installed;
}

int registerForSignals(const QByteArray& path)
{
    const QByteArray journal = path + "-journal";
    if (journal.size() >= qsizetype(sizeof(Slot::journal)))
        return -1;
    for (int i = 0; i < int(std::size(g_slots)); ++i) {
        int expected = 0;
        if (!g_slots[i].state.compare_exchange_strong(expected, 1))
            continue;
        std::memcpy(g_slots[i].path, path.constData(), size_t(path.size()) + 1);
        std::memcpy(g_slots[i].journal, journal.constData(), size_t(journal.size()) + 1);
        g_slots[i].state.store(2);
        return i;
    }
    return -1; // all taken: a leftover is removed by the next run instead
}

void unregisterForSignals(int slot)
{
    if (slot >= 0)
        g_slots[slot].state.store(0);
}

QString namePrefix(const QString& target) { return QFileInfo(target).fileName() + QStringLiteral(".tmp-"); }

// Files of our pattern beside target whose process is gone: a run killed outright left them.
void removeLeftovers(const QString& target)
{
    const QFileInfo info(target);
    const QRegularExpression pattern('^' + QRegularExpression::escape(namePrefix(target))
        + QStringLiteral("(\\d{1,10})-[A-Za-z0-9]{6}(-journal)?$"));
    const QDir folder = info.absoluteDir();
    for (const QString& name :
        folder.entryList({ namePrefix(target) + '*' }, QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        const qint64 pid = match.captured(1).toLongLong();
        if (pid <= 0 || pid > INT_MAX || pid == ::getpid())
            continue;
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue; // alive, or another account's: not ours to judge
        const QByteArray path = QFile::encodeName(folder.absoluteFilePath(name));
        struct stat entry;
        if (::lstat(path.constData(), &entry) == 0 && S_ISREG(entry.st_mode))
            ::unlink(path.constData());
    }
}

// A renamed file survives a power cut only once its folder is on disk too.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

TemporaryBeside::TemporaryBeside(const QString& target)
    : m_target(FileTarget::followLinks(target))
{
    removeLeftovers(m_target);
    installHandlersOnce();
    // A signal between the file's making and its registration would leave it: it waits until then.
    sigset_t deferred, previous;
    sigemptyset(&deferred);
    for (int s : { SIGINT, SIGTERM, SIGHUP })
        sigaddset(&deferred, s);
    pthread_sigmask(SIG_BLOCK, &deferred, &previous);
    QByteArray name = QFile::encodeName(m_target + QStringLiteral(".tmp-%1-XXXXXX").arg(::getpid()));
    // mkostemp makes it O_EXCL and readable by its owner only.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    const int made = errno;
    if (fd >= 0) {
        ::close(fd);
        m_slot = registerForSignals(name);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (fd < 0) {
        errno = made;
        m_status = Status::failure(QStringLiteral("无法在文件夹“%1”中写入：%2")
                                       .arg(QFileInfo(m_target).absolutePath(), SystemError::describeLast()));
        return;
    }
    m_path = QFile::decodeName(name);
}

TemporaryBeside::~TemporaryBeside() { remove(); }

void TemporaryBeside::remove()
{
    if (!m_path.isEmpty()) {
        const QByteArray path = QFile::encodeName(m_path);
        ::unlink(path.constData());
        ::unlink((path + "-journal").constData());
    }
    unregisterForSignals(m_slot);
    m_slot = -1;
    m_path.clear();
}

Status TemporaryBeside::place(Placement placement, const QString& modelFile)
{
    if (!m_status)
        return m_status;
    const QByteArray from = QFile::encodeName(m_path);
    const QByteArray to = QFile::encodeName(m_target);
    mode_t mode = 0600;
    struct stat model;
    if (!modelFile.isEmpty() && ::stat(QFile::encodeName(modelFile).constData(), &model) == 0) {
        mode = model.st_mode & 0666;
        // The group first: the bits are meant for the model's group, not for whichever one we have.
        if (::chown(from.constData(), uid_t(-1), model.st_gid) != 0)
            mode &= ~mode_t(070);
    }
    if (::chmod(from.constData(), mode) != 0)
        return Status::failure(QStringLiteral("无法写入“%1”：%2").arg(m_target, SystemError::describeLast()));
    // rename() replaces the old file in one step; link() never replaces an existing one.
    const bool placed = placement == Placement::Replace ? std::rename(from.constData(), to.constData()) == 0
                                                        : ::link(from.constData(), to.constData()) == 0;
    if (!placed) {
        if (errno == EEXIST)
            return Status::failure(QStringLiteral("文件“%1”已经存在，不会覆盖它。").arg(m_target));
        return Status::failure(QStringLiteral("无法写入“%1”：%2").arg(m_target, SystemError::describeLast()));
    }
    remove(); // after a link, its second name
    syncFolder(QFileInfo(m_target).absolutePath());
    return Status::success();
}
