#include "LoadedLibrary.h"

LoadedLibrary::LoadedLibrary(const QString& name, int version)
    : m_library(name, version)
{
    if (!m_library.load())
        m_error = m_library.errorString();
}
