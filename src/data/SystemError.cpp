#include "SystemError.h"

#include <cerrno>
#include <cstring>

namespace {

// No final full stop: the words follow what failed ("无法写入“…”：磁盘已满…").
QString chineseWords(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("找不到这个文件或文件夹");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有权限。请让管理员给您的账户相应的读写权限");
    case EISDIR:
        return QStringLiteral("这是一个文件夹，不是文件");
    case ENOTDIR:
        return QStringLiteral("路径中有一部分不是文件夹");
    case ENOTEMPTY:
        return QStringLiteral("文件夹不是空的");
    case EEXIST:
        return QStringLiteral("已经有同名的文件或文件夹");
    case ENOSPC:
        return QStringLiteral("磁盘已满，请删除不需要的文件，腾出空间后再试");
    case EDQUOT:
        return QStringLiteral("超出了您的账户可用的磁盘空间，请删除不需要的文件，或请管理员增加空间");
    case EFBIG:
        return QStringLiteral("文件太大，超出了系统允许的大小");
    case EROFS:
        return QStringLiteral("这个磁盘是只读的，不能写入");
    case EIO:
        return QStringLiteral("读写磁盘时出错，请检查磁盘");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("文件正被使用，请稍后再试");
    case EXDEV:
        return QStringLiteral("不能在两个不同的磁盘之间直接移动文件");
    case ENAMETOOLONG:
        return QStringLiteral("文件名或路径太长");
    case ELOOP:
        return QStringLiteral("路径中的符号链接太多或互相指向");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("同时打开的文件太多，请关闭一些程序后再试");
    case ENOMEM:
        return QStringLiteral("内存不足，请关闭一些程序后再试");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("设备不存在或没有连接");
    case EINVAL:
        return QStringLiteral("系统不接受这个文件名或这项操作");
    case EOPNOTSUPP:
        return QStringLiteral("这个磁盘不支持这项操作");
    case EAGAIN:
        return QStringLiteral("系统暂时无法完成，请稍后再试");
    case EINTR:
        return QStringLiteral("操作被中断，请再试一次");
    case ESTALE:
        return QStringLiteral("网络磁盘上的这个文件已失效，请重新打开");
    case ETIMEDOUT:
        return QStringLiteral("等待超时，请稍后再试");
    case ECONNREFUSED:
        return QStringLiteral("对方拒绝了连接");
    case ENETUNREACH:
    case EHOSTUNREACH:
        return QStringLiteral("网络不通");
    default:
        return {};
    }
}

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace

namespace SystemError {

QString describe(int error)
{
    if (const QString words = chineseWords(error); !words.isEmpty())
        return words;
    return QStringLiteral("系统错误 %1（%2）").arg(error).arg(systemText(error));
}

QString describeText(const QString& text)
{
    // The system's texts are few; the value is found again from its own text, as Qt keeps none.
    for (int error = 1; error < 256; ++error)
        if (systemText(error) == text)
            return describe(error);
    return text;
}

QString describeLast() { return describe(errno); }

} // namespace SystemError
