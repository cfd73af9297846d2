#pragma once
// Typing as a user does, Chinese included (QTest::keyClicks handles ASCII only).
#include <QString>

class QWidget;

void typeText(QWidget* widget, const QString& text);
// Empties the box by select-all and delete, as a user would.
void clearByKeys(QWidget* widget);
// Closes every top-level window and lets deferred deletes run.
void closeAllWindows();
