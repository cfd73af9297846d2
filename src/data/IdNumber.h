#pragma once
// The citizen identity number (身份证号) by the national standard: 18 characters, 17 digits and a
// check character from their weighted sum modulo 11, a province code and a birth date that exist;
// or the 15 digits of the numbers issued before 1999 (two-digit year of the 1900s, no check character).
#include <QDate>
#include <QString>
#include <QStringList>

namespace IdNumber {

struct Reading {
    QStringList problems; // in Chinese; empty for a number of the standard's form
    QDate birthDate; // what the number carries, when that could be read
    QString sex; // "男" or "女", when that could be read
    bool oldForm = false; // the 15-digit form
};

// An empty text is no number and reads without problems.
Reading read(const QString& text);

// The check character of the first 17 digits ('0'…'9' or 'X').
QChar checkCharacter(const QString& first17);

} // namespace IdNumber
