/*
 * Makes and checks password records with libsodium, also accepting records held as plain text. The
 * prefix test in isHash decides whether a record is verified as a hash or compared as text, and
 * sodiumReady comes before each hashing call.
 */
#include "PasswordRecord.h"

#include <sodium.h>

namespace {

// libsodium's interactive limits: 64 MiB and 2 passes, above the OWASP minimum of 19 MiB.
const unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
const size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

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

bool matches(const QVariant& record, const QString& password)
{
    if (record.isNull())
        return false;
    const QString text = record.toString();
    if (!isHash(text))
        return text == password;
    if (!sodiumReady())
        return false;
    const QByteArray stored = text.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), utf8.constData(), utf8.size()) == 0;
}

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
