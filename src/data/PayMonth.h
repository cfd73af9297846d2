#pragma once
// A calendar month as a pay period's text names it, and as the tax tables store it (YYYY-MM).
#include <QString>

#include <optional>

struct PayMonth {
    int year = 0;
    int month = 0; // 1 to 12

    // Months since year 0, so that months compare and count by subtraction.
    int index() const { return year * 12 + month - 1; }
    static PayMonth fromIndex(int index) { return { index / 12, index % 12 + 1 }; }
    QString text() const; // YYYY-MM
    QString shown() const; // 2024年1月

    friend bool operator==(const PayMonth& a, const PayMonth& b) { return a.index() == b.index(); }
    friend bool operator<(const PayMonth& a, const PayMonth& b) { return a.index() < b.index(); }
    friend bool operator<=(const PayMonth& a, const PayMonth& b) { return a.index() <= b.index(); }
};

// The month a pay period's text names, blanks around it ignored: 2024-01, 2024-1, 2024/01, 2024.01,
// 202401, 2024年1月 (a day after it is allowed: 2024-01-31, 2024年1月31日). Anything else,
// a month outside 1 to 12 or a day its month lacks included, names no month.
std::optional<PayMonth> readPayMonth(const QString& text);

// The strict form the tax commands and tables use: exactly YYYY-MM.
std::optional<PayMonth> readIsoMonth(const QString& text);
