#pragma once
// A shared library loaded the first time it is needed instead of when the program starts, and the
// functions taken from it. It stays loaded for the rest of the process.
#include <QLibrary>
#include <QString>

class LoadedLibrary {
public:
    // name without "lib" and ".so", version the major number of its file: ("pq", 5) loads
    // libpq.so.5.
    LoadedLibrary(const QString& name, int version);
    // Null when the library or the function is missing; error() then says why.
    template <class Function> Function function(const char* symbol)
    {
        auto* found = reinterpret_cast<Function>(m_library.resolve(symbol));
        if (!found && m_error.isEmpty())
            m_error = m_library.errorString();
        return found;
    }
    QString error() const { return m_error; }

private:
    QLibrary m_library;
    QString m_error;
};

// The functions a library gave, or why it could not give them all; kept for the process.
template <class Functions> struct LoadedFunctions {
    Functions functions;
    QString error;

    // Null, with error set when asked for, when the library or one of its functions is missing.
    const Functions* get(QString* whyNot) const
    {
        if (error.isEmpty())
            return &functions;
        if (whyNot)
            *whyNot = error;
        return nullptr;
    }
};
