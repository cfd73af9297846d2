#pragma once
// A server's address (postgresql://user:password@host:port/database?name=value&…) read as libpq
// reads it, so that every parameter it gives reaches the connection; and the user's words for an
// address libpq refuses. No message ever shows the password.
#include "Result.h"

#include <QString>

namespace PostgresAddress {

// What Qt's driver is given to connect.
struct Parts {
    QString host;
    QString user;
    QString password;
    QString database;
    // Every other parameter (port, sslmode, sslrootcert, connect_timeout, application_name, …) as
    // libpq's name='value' pairs, after the program's own defaults, which they override.
    QString options;
};

// Refuses an address libpq cannot read (an unknown parameter, a malformed one) with a message.
Result<Parts> read(const QString& location);

// The address as shown to the user: without the password, in the user part or as ?password=.
QString shown(const QString& location);

// The text with the address's password, in whichever form it appears, replaced by "…".
QString withoutPassword(const QString& text, const QString& location);

// The user's words for a connection libpq refused because of what the address asks (a value it
// does not take, encryption the server does not offer, a certificate); empty for other failures.
QString refusal(const QString& libpqText, const QString& location);

} // namespace PostgresAddress
