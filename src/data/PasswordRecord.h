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

enum class Verdict { Matches, DoesNotMatch, Damaged };

// A hash matches when the password verifies; any other text when it is equal, letter case
// included; a null record matches nothing. A hash record whose cost parameters cannot be read or
// ask for more than libsodium's MODERATE limits (256 MiB, and the work of three passes over it)
// is damaged: it is refused at once rather than left to hang or exhaust the login.
Verdict check(const QVariant& record, const QString& password);
bool matches(const QVariant& record, const QString& password);

// Plain text or a hash with weaker parameters than we use now.
bool needsRehash(const QVariant& record);

} // namespace PasswordRecord
