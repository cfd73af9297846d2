#include "PasswordRecord.h"

#include <QRegularExpression>

#include <sodium.h>

namespace {

// libsodium's interactive limits: 64 MiB and 2 passes, above the OWASP minimum of 19 MiB.
const unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
const size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

// The most a record may ask of a login: libsodium's MODERATE limits, four times our memory and
// one and a half times our passes; verifying costs time in proportion to memory times passes.
const quint64 kMostKiB = crypto_pwhash_MEMLIMIT_MODERATE / 1024;
const quint64 kMostWork = kMostKiB * crypto_pwhash_OPSLIMIT_MODERATE;

// Whether the record's m= (KiB), t= (passes) and p= (lanes) can be read and are within bounds.
bool saneCost(const QString& record)
{
    static const QRegularExpression cost(
        QStringLiteral("^\\$argon2id?\\$(?:v=\\d{1,3}\\$)?m=(\\d{1,10}),t=(\\d{1,10}),p=(\\d{1,10})\\$"));
    const QRegularExpressionMatch m = cost.match(record);
    if (!m.hasMatch())
        return false;
    const quint64 memory = m.captured(1).toULongLong(), passes = m.captured(2).toULongLong(),
                  lanes = m.captured(3).toULongLong();
    return memory >= 1 && memory <= kMostKiB && passes >= 1 && memory * passes <= kMostWork && lanes >= 1;
}

bool sodiumReady()
{
    // Runs once, on first use; sodium_init returns 1 when already initialised, so only a negative
    // result is failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

namespace PasswordRecord {

QString hash(const QString& password)
{
    if (!sodiumReady())
        return {};
    const QByteArray utf8 = password.toUtf8();
    // The size includes the terminating zero that fromLatin1 stops at.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), utf8.size(), kOpsLimit, kMemLimit) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool isHash(const QString& record)
{
    return record.startsWith(QLatin1String("$argon2id$")) || record.startsWith(QLatin1String("$argon2i$"));
}

Verdict check(const QVariant& record, const QString& password)
{
    if (record.isNull())
        return Verdict::DoesNotMatch;
    const QString text = record.toString();
    if (!isHash(text))
        return text == password ? Verdict::Matches : Verdict::DoesNotMatch;
    if (!saneCost(text))
        return Verdict::Damaged;
    if (!sodiumReady())
        return Verdict::DoesNotMatch;
    const QByteArray stored = text.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), utf8.constData(), utf8.size()) == 0 ? Verdict::Matches
                                                                                            : Verdict::DoesNotMatch;
}

bool matches(const QVariant& record, const QString& password) { return check(record, password) == Verdict::Matches; }

bool needsRehash(const QVariant& record)
{
    const QString text = record.toString();
    // A null record becomes empty text here, so it gives true.
    if (!isHash(text))
        return true;
    // Without the library hash would fail too, so no rehash is asked for.
    if (!sodiumReady())
        return false;
    return crypto_pwhash_str_needs_rehash(text.toLatin1().constData(), kOpsLimit, kMemLimit) != 0;
}

} // namespace PasswordRecord
