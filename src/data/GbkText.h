#pragma once
// Byte counting in the GBK encoding, in which the text boxes' input limits are given.
#include <QString>

// GBK bytes of the text as code page 936 writes it: one for ASCII and "€", two for a Chinese
// character; a character GBK cannot encode counts its GB18030 bytes (four for most).
int gbkByteLength(const QString& text);

// The longest prefix of text that fits in limit GBK bytes, never splitting a character.
QString cutToGbkLimit(const QString& text, int limit);
