#include "SqliteFile.h"

#include "FileTarget.h"
#include "SystemError.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SqliteFile {

const QString kCreateAdvice = QStringLiteral("请换用正确的 mang.mdb，或用 personnel-admin create 建立新的数据库。");

namespace {

// What the first 100 bytes of a database file say about its pages.
struct Header {
    qint64 pageSize = 0;
    qint64 pageCount = 0;
    bool pageCountValid = false; // the count is trustworthy when its version stamp matches the change counter
    qint64 freePages = 0;
    bool wal = false;
};

Header readHeader(const QByteArray& bytes)
{
    Header header;
    auto be32 = [&](int at) { return qFromBigEndian<quint32>(bytes.constData() + at); };
    const quint16 size = qFromBigEndian<quint16>(bytes.constData() + 16);
    header.pageSize = size == 1 ? 65536 : size;
    header.pageCount = be32(28);
    header.pageCountValid = be32(92) == be32(24) && header.pageCount > 0;
    header.freePages = be32(36);
    header.wal = bytes.at(18) == 2 || bytes.at(19) == 2;
    return header;
}

// The bytes of the file that hold data, holes of a sparse file left out.
qint64 bytesOnDisk(int fd, qint64 size)
{
    qint64 data = 0;
    off_t position = 0;
    while (position < size) {
        const off_t start = ::lseek(fd, position, SEEK_DATA);
        if (start < 0)
            return errno == ENXIO ? data : size; // no more data, or holes are not told here
        const off_t end = ::lseek(fd, start, SEEK_HOLE);
        if (end < 0)
            return size;
        data += end - start;
        position = end;
    }
    return data;
}

} // namespace

Status checkBeforeOpen(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    // Non-blocking, so that a FIFO or device put in the file's place cannot hang us.
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            return Status::failure(
                QStringLiteral("找不到数据库文件“%1”。请先用 personnel-admin create 在程序所在的文件夹"
                               "建立数据库（见 README），或把原有的 mang.mdb 放到那里。")
                    .arg(path));
        if (error == EACCES || error == EPERM)
            return Status::failure(
                QStringLiteral("没有读取数据库文件“%1”的权限。请让管理员给您的账户读写这个文件的权限。").arg(path));
        return Status::failure(
            QStringLiteral("无法读取数据库文件“%1”：%2。请检查文件和磁盘。").arg(path, SystemError::describe(error)));
    }
    struct stat info;
    QByteArray header(100, '\0');
    ssize_t got = -1;
    const bool statted = ::fstat(fd, &info) == 0;
    if (statted && S_ISREG(info.st_mode))
        got = ::pread(fd, header.data(), header.size(), 0);
    ::close(fd);
    if (!statted)
        return Status::failure(QStringLiteral("无法读取数据库文件“%1”。请检查文件和磁盘。").arg(path));
    if (S_ISDIR(info.st_mode))
        return Status::failure(
            QStringLiteral("“%1”是一个文件夹，不是数据库文件。请把这个文件夹改名或移走，"
                           "再把原有的 mang.mdb 放到那里，或用 personnel-admin create 建立新的数据库。")
                .arg(path));
    if (!S_ISREG(info.st_mode))
        return Status::failure(QStringLiteral("“%1”不是普通文件（而是%2），不能当作数据库打开。"
                                              "请把它移走，再把原有的 mang.mdb 放到那里。")
                                   .arg(path, FileTarget::kindOfMode(info.st_mode)));
    if (got < 0)
        return Status::failure(QStringLiteral("无法读取数据库文件“%1”。请检查文件和磁盘。").arg(path));
    header.truncate(got);
    if (header.isEmpty())
        return Status::failure(QStringLiteral("数据库文件“%1”是空的（0 字节），不是本程序的数据库文件。"
                                              "请从备份恢复 mang.mdb，或用 personnel-admin create 建立新的数据库。")
                                   .arg(path));
    if (header.contains("Standard Jet DB") || header.contains("Standard ACE DB"))
        return Status::failure(
            QStringLiteral("数据库文件“%1”是旧版 Access（Jet）格式，本程序不能直接打开。"
                           "请把它改名（例如 mang-old.mdb），再用 personnel-admin import-jet mang-old.mdb "
                           "把其中的数据导入为新的 mang.mdb。")
                .arg(path));
    if (!header.startsWith(QByteArray("SQLite format 3", 16)))
        return Status::failure(QStringLiteral("文件“%1”不是本程序的数据库文件，或已损坏。").arg(path) + kCreateAdvice);
    if (header.size() == 100) {
        // A hot journal may legitimately hold what a crash cut off, so SQLite decides then.
        const Header pages = readHeader(header);
        const qint64 expected = pages.pageSize * pages.pageCount;
        const bool hotJournal = QFileInfo(path + "-journal").size() > 0;
        if (pages.pageCountValid && info.st_size < expected && !hotJournal)
            return Status::failure(
                QStringLiteral("数据库文件“%1”不完整（只有 %2 字节，应有 %3 字节），可能是复制或保存时中断了。"
                               "请不要在这个文件上继续工作，从备份恢复 mang.mdb。")
                    .arg(path)
                    .arg(info.st_size)
                    .arg(expected));
    }
    return Status::success();
}

Result<qint64> checkSource(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return qint64(0); // open() says why
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return qint64(0);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Status::failure(
            QStringLiteral("“%1”不是普通文件，而是%2。").arg(path, FileTarget::kindOfMode(info.st_mode)));
    }
    QByteArray bytes(100, '\0');
    const ssize_t got = ::pread(fd, bytes.data(), bytes.size(), 0);
    const qint64 onDisk = bytesOnDisk(fd, info.st_size);
    ::close(fd);
    if (got != 100 || !bytes.startsWith(QByteArray("SQLite format 3", 16)))
        return qint64(0);
    const Header header = readHeader(bytes);
    if (header.wal)
        return Status::failure(
            QStringLiteral("“%1”是 WAL 模式的 SQLite 数据库：它的一部分内容可能在旁边的“-wal”文件里。"
                           "本程序写的数据库和备份从不用这种模式；可以先用 sqlite3 对它执行 "
                           "PRAGMA journal_mode=DELETE 再用。")
                .arg(path));
    const qint64 pages = header.pageCountValid ? header.pageCount : info.st_size / std::max<qint64>(1, header.pageSize);
    const qint64 inUse = std::max<qint64>(0, pages - header.freePages) * header.pageSize;
    // Free pages are zeroed (secure_delete) and may be holes where the file system keeps zeroes
    // so (ZFS with compression); pages in use must be on the disk.
    if (onDisk + std::max<qint64>(header.pageSize, 65536) < std::min<qint64>(inUse, info.st_size))
        return Status::failure(
            QStringLiteral("文件“%1”按它在用的页数应有 %2，磁盘上却只有 %3 的数据（其余是空洞，即“稀疏”文件），"
                           "不是一份完整的数据库。请换用一份完整的备份。")
                .arg(path, FileTarget::sizeText(inUse), FileTarget::sizeText(onDisk)));
    return inUse;
}

} // namespace SqliteFile
