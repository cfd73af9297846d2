#pragma once
// Password records of table user: an Argon2id hash in libsodium's self-describing form, or a
// plain text left from before hashing was used.
#include <QString>
#include <QVariant>

namespace PasswordRecord {

// A fresh hash record of the password (empty when hashing failed, e.g. for lack of memory).
QString hash(const QString& password);

// Whether the record is in the hash form.
bool isHash(const QString& record);

// A hash matches when the password verifies; any other text when it is equal, letter case
// included; a null record matches nothing.
bool matches(const QVariant& record, const QString& password);

// Plain text or a hash with weaker parameters than we use now.
bool needsRehash(const QVariant& record);

} // namespace PasswordRecord
