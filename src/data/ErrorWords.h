#pragma once
// The words both engines give a clerk for a database failure that has no words of its own: the
// engine's English text is never shown.
#include <QString>

namespace ErrorWords {

// Someone changed the database with another program.
QString missingTable(const QString& name);
QString missingColumn(const QString& name);
// A rule added to the database refused the change, in the words of whoever added it.
QString refusedByRule(const QString& message);
// Anything else: the engine's code lets a developer find it again (empty when there is none).
QString failed(const QString& code);

} // namespace ErrorWords
