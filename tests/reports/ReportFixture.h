#pragma once
// A small database for the listings: three employees (one with nothing but a number), their
// wages and training, and the helpers the report tests share.
#include "TestDatabase.h"

#include <QString>
#include <QStringList>

namespace ReportFixture {

void fill(TestDatabase& db);
// n more employees numbered M001… with a name each.
void addEmployees(TestDatabase& db, int n);

// The database goes missing for the program (the file moved away; on the server, the program
// pointed at a database of another name that does not exist), then comes back. Returns the name a
// message about the missing database must give.
QString takeDatabaseAway(TestDatabase& db);
bool bringDatabaseBack(TestDatabase& db);

// pdftotext -layout of a PDF (all pages, or the 1-based pages first…last).
QString pdfText(const QString& pdf, int first = 0, int last = 0);
// Number of pages of a PDF (pdfinfo).
int pdfPages(const QString& pdf);

struct Word {
    QString text;
    double xMin, yMin, xMax, yMax; // points from the top left
};
// Words with their boxes (pdftotext -bbox) on the 1-based page.
QList<Word> pdfWords(const QString& pdf, int page = 1);

} // namespace ReportFixture
