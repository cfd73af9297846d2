#pragma once
// The text a bound view runs for a record source: the source with the row key as its first
// column and, unless it orders its rows itself, in key order. Only a table or stored query of
// ours, or a SELECT of its own rows, can be written back; any other source is read only, keyed
// by row number. Pure functions of the text.
#include "Schema.h"

#include <QString>
#include <QVariantList>

class Engine;

namespace RecordSource {

// The name the row key is read under, ahead of the source's own columns.
inline constexpr const char* kKeyAlias = "__key";

struct Keyed {
    QString text; // SELECT with the key first
    QString unordered; // the same before the key order was added
    QString count; // the number of rows, and
    QString largestKey; // the largest key, each as the engine answers it fastest
    QString sizes; // one row of both, as this engine answers it fastest, with
    QVariantList sizesParameters; // its parameter values
    QVariantList parameters;
    // SQLite, a condition on a stored query with one row per record: the same rows with the
    // condition kept from the indexes, read in key order so that a page ends at its last row
    // (sooner than sorting every row an index finds when the rows are many); empty: none.
    QString inKeyOrder;
    // A condition on a table: its first page as the first keys the index alone gives, in key
    // order, joined to their rows (sooner than every matching row sorted); its values are the
    // parameters, the page's size, the parameters again. Empty: none.
    QString firstPageByKeys;
    const SourceDef* target = nullptr; // the table or stored query read, when ours
    bool writable = false; // its rows are the target's own, one each, and can be written back
    bool ownOrder = false; // the source has an ORDER BY of its own
    // Keyed by its rows' own keys, which stay theirs as other rows come and go (else by row number).
    bool rowKeys = false;
};

// The table or stored query a record source reads: its own name, or the first name after FROM.
QString sourceName(const QString& source);

// A table or stored query name, or SELECT text of the program with ? placeholders, as the engine
// reads it.
Keyed keyed(const QString& source, const QVariantList& parameters, const Engine& engine);

} // namespace RecordSource
