#pragma once
// Small pieces of screen layout the windows share.
#include <QString>

class QGroupBox;
class QLabel;
class QWidget;
class QFrame;

// A frame whose caption is drawn in blue, as the record forms have them.
QGroupBox* blueFrame(const QString& objectName, const QString& caption, QWidget* parent);
// A caption label that names the box beside it, for the eye and for screen readers.
QLabel* captionFor(QWidget* box, const QString& caption, QWidget* parent);
// A horizontal rule between rows.
QFrame* horizontalRule(QWidget* parent);
// Shows or hides a control of a screen's mode; a hidden one is disabled too, so that a screen
// reader's press cannot reach it either.
void offerInMode(QWidget* control, bool offered);
