#pragma once
// Numbers as the amount boxes hold them: read leniently from whatever was typed, written back
// in a short form with "." as the decimal point whatever the user's locale.
#include <QString>

// The number at the start of text, once every blank, tab and line feed is
// removed: optional sign, digits with at most one ".", optional exponent (E, e, D or d, optional
// sign, digits). Reading stops at the first character that cannot continue the number, so
// "1,500" reads 1 and "3.5元" reads 3.5. No number at the start reads 0. A value beyond the
// double range reads as ±infinity.
double leadingNumber(const QString& text);

// value rounded to 15 significant digits, without trailing zeros or thousands separators:
// plain form when the decimal exponent is from -4 to 14 ("0.0001", "123456789012345"),
// otherwise "1.5E+15", "5E-05". Zero is "0". Infinities and NaN are written "Infinity",
// "-Infinity" and "NaN", which leadingNumber reads as 0, so callers must not store them.
QString numberText(double value);

// A number's text cut to a box of limit characters (ASCII, so bytes). A plain-form text keeps
// its first limit characters, without a stray "." at the end ("123456789.5" in 10 is
// "123456789"). A text in exponent form keeps its exponent and gives up mantissa digits,
// rounded, so the box keeps the value's magnitude: "4.99999987368938E-06" in 15 is
// "4.999999874E-06". A text that already fits is returned as it is.
QString cutNumberText(const QString& text, int limit);
