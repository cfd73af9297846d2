#include "PostgresAddress.h"

#include "LibPq.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace {

// A connection gives up after this long unless the address says otherwise.
const char* const kConnectTimeout = "10";

struct Pieces {
    QString beforeAuthority; // "postgresql://"
    QString authority; // user:password@host:port
    QString path; // "/database"
    QString query; // name=value&… without the "?"
    bool hasQuery = false;
};

// Split by hand, not by QUrl: a malformed address must still be shown without its password.
Pieces split(const QString& location)
{
    Pieces p;
    const qsizetype scheme = location.indexOf(QLatin1String("://"));
    if (scheme < 0) {
        p.path = location;
        return p;
    }
    p.beforeAuthority = location.left(scheme + 3);
    QString rest = location.mid(scheme + 3);
    const qsizetype question = rest.indexOf('?');
    if (question >= 0) {
        p.query = rest.mid(question + 1);
        p.hasQuery = true;
        rest.truncate(question);
    }
    const qsizetype slash = rest.indexOf('/');
    p.authority = slash >= 0 ? rest.left(slash) : rest;
    p.path = slash >= 0 ? rest.mid(slash) : QString();
    return p;
}

QString decoded(const QString& text) { return QUrl::fromPercentEncoding(text.toUtf8()); }

// The password as typed in the user part and in a ?password= item, each also decoded.
QStringList passwords(const QString& location)
{
    const Pieces p = split(location);
    QStringList found;
    const qsizetype at = p.authority.lastIndexOf('@');
    if (const qsizetype colon = p.authority.left(at).indexOf(':'); at >= 0 && colon >= 0)
        found << p.authority.mid(colon + 1, at - colon - 1);
    for (const QString& item : p.query.split('&'))
        if (decoded(item.section('=', 0, 0)) == QLatin1String("password"))
            found << item.section('=', 1);
    QStringList all;
    for (const QString& raw : found)
        all << raw << decoded(raw);
    all.removeAll(QString());
    all.removeDuplicates();
    // The longest first, so that a password inside another is not left half there.
    std::sort(all.begin(), all.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return all;
}

// libpq's quoting of a value in name='value' pairs.
QString quotedValue(QString value)
{
    value.replace('\\', QLatin1String("\\\\")).replace('\'', QLatin1String("\\'"));
    return '\'' + value + '\'';
}

QString applicationName()
{
    const QString name = QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    return name.isEmpty() ? QStringLiteral("personnel") : name;
}

QString malformed(const QString& location)
{
    return QStringLiteral("服务器地址“%1”的写法有误。请按 postgresql://用户@服务器:端口/数据库?参数=值 的形式填写。")
        .arg(PostgresAddress::shown(location));
}

} // namespace

namespace PostgresAddress {

QString shown(const QString& location)
{
    Pieces p = split(location);
    if (p.beforeAuthority.isEmpty())
        return location;
    const qsizetype at = p.authority.lastIndexOf('@');
    if (const qsizetype colon = p.authority.left(at).indexOf(':'); at >= 0 && colon >= 0)
        p.authority.remove(colon, at - colon);
    QStringList kept;
    for (const QString& item : p.query.split('&', Qt::SkipEmptyParts))
        if (decoded(item.section('=', 0, 0)) != QLatin1String("password"))
            kept << item;
    return p.beforeAuthority + p.authority + p.path + (kept.isEmpty() ? QString() : '?' + kept.join('&'));
}

QString withoutPassword(const QString& text, const QString& location)
{
    QString cleaned = text;
    for (const QString& password : passwords(location))
        cleaned.replace(password, QStringLiteral("…"));
    return cleaned;
}

Result<Parts> read(const QString& location)
{
    QString notLoaded;
    const LibPq::Functions* pq = LibPq::functions(&notLoaded);
    if (!pq)
        return Status::failure(LibPq::notLoaded(notLoaded));
    char* error = nullptr;
    PQconninfoOption* options = pq->PQconninfoParse(location.toUtf8().constData(), &error);
    if (!options) {
        const QString why = error ? QString::fromUtf8(error) : QString();
        pq->PQfreemem(error);
        static const QRegularExpression unknown(QStringLiteral("^invalid URI query parameter: \"(.*)\""));
        if (const QRegularExpressionMatch m = unknown.match(why); m.hasMatch())
            return Status::failure(QStringLiteral("服务器地址“%1”中有不认识的参数“%2”。"
                                                  "可用的参数是 libpq 的连接参数，如 port、sslmode、sslrootcert、"
                                                  "connect_timeout、application_name。")
                                       .arg(shown(location), withoutPassword(m.captured(1), location)));
        return Status::failure(malformed(location)); // out of memory is no likelier than this
    }
    Parts parts;
    QStringList pairs { QStringLiteral("connect_timeout=%1").arg(kConnectTimeout),
        QStringLiteral("fallback_application_name=%1").arg(quotedValue(applicationName())) };
    QString refused;
    for (const PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val)
            continue;
        const QString name = QString::fromUtf8(o->keyword);
        const QString value = QString::fromUtf8(o->val);
        if (name == QLatin1String("host"))
            parts.host = value;
        else if (name == QLatin1String("user"))
            parts.user = value;
        else if (name == QLatin1String("password"))
            parts.password = value;
        else if (name == QLatin1String("dbname"))
            parts.database = value;
        else if (value.contains(';')) // Qt's driver turns it into a blank
            refused = name;
        else
            pairs << name + '=' + quotedValue(value);
    }
    pq->PQconninfoFree(options);
    if (!refused.isEmpty())
        return Status::failure(QStringLiteral("服务器地址“%1”中参数 %2 的值含有分号（;），本程序不能把它交给服务器。")
                                   .arg(shown(location), refused));
    parts.options = pairs.join(' ');
    return parts;
}

QString refusal(const QString& libpqText, const QString& location)
{
    const QString text = libpqText.trimmed();
    static const QRegularExpression badValue(QStringLiteral("invalid (\\w+) value: \"(.*)\""));
    static const QRegularExpression badInteger(
        QStringLiteral("invalid integer value \"(.*)\" for connection option \"(\\w+)\""));
    static const QRegularExpression badPort(QStringLiteral("invalid port number: \"(.*)\""));
    QString name, value;
    if (const QRegularExpressionMatch m = badValue.match(text); m.hasMatch())
        name = m.captured(1), value = m.captured(2);
    else if (const QRegularExpressionMatch m = badInteger.match(text); m.hasMatch())
        name = m.captured(2), value = m.captured(1);
    else if (const QRegularExpressionMatch m = badPort.match(text); m.hasMatch())
        name = QStringLiteral("port"), value = m.captured(1);
    QString words;
    if (!name.isEmpty())
        words = QStringLiteral("服务器地址“%1”中参数 %2 的值“%3”无效。").arg(shown(location), name, value);
    else if (text.contains(QLatin1String("server does not support SSL, but SSL was required")))
        words = QStringLiteral("数据库服务器“%1”不接受加密连接，而地址要求加密（sslmode）。"
                               "请让服务器的管理员打开 SSL，或改用不要求加密的地址。")
                    .arg(shown(location));
    else if (text.contains(QLatin1String("certificate")) || text.contains(QLatin1String("private key")))
        words
            = text.contains(QLatin1String("verify failed")) || text.contains(QLatin1String("does not match host name"))
            ? QStringLiteral("数据库服务器“%1”的证书没有通过核实（sslmode、sslrootcert），没有连接。")
                  .arg(shown(location))
            : QStringLiteral("无法使用服务器地址“%1”中给出的证书或密钥文件（sslrootcert、sslcert、sslkey）："
                             "文件不存在、不能读取或权限不对。")
                  .arg(shown(location));
    return withoutPassword(words, location);
}

} // namespace PostgresAddress
