#pragma once
// Byte counting in the GBK encoding, in which the text boxes' input limits are given.
#include <QString>

// GBK bytes of the text: one for ASCII, two for every other character (a character GBK
// cannot encode counts as two, as the double-byte '?' placeholder would).
int gbkByteLength(const QString& text);

// The longest prefix of text that fits in limit GBK bytes, never splitting a character.
QString cutToGbkLimit(const QString& text, int limit);
