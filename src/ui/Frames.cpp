#include "Frames.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>

QGroupBox* blueFrame(const QString& objectName, const QString& caption, QWidget* parent)
{
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(objectName);
    frame->setStyleSheet(QStringLiteral("QGroupBox::title { color: #0000FF; }"));
    return frame;
}

QLabel* captionFor(QWidget* box, const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setBuddy(box);
    box->setAccessibleName(caption);
    return label;
}

QFrame* horizontalRule(QWidget* parent)
{
    auto* rule = new QFrame(parent);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    return rule;
}

void offerInMode(QWidget* control, bool offered)
{
    control->setVisible(offered);
    control->setEnabled(offered);
}
