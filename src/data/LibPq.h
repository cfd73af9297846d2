#pragma once
// libpq, loaded the first time a server is used instead of when the program starts: with the
// libraries it brings (Kerberos, LDAP, TLS) it was a third of the start of a program that only
// opens its file. Every direct call into libpq goes through here.
#include <QString>

#include <libpq-fe.h>

namespace LibPq {

struct Functions {
    decltype(&PQconninfoParse) conninfoParse;
    decltype(&PQconninfoFree) conninfoFree;
    decltype(&PQfreemem) freemem;
};

// Null when libpq cannot be loaded, with the reason in *error.
const Functions* functions(QString* error);

} // namespace LibPq
