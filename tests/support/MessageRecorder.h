#pragma once
// Answers the program's message boxes in tests and keeps what they said.
#include "Messages.h"

#include <QList>

class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();

    QList<Messages::Shown> shown;
    bool answer = true; // the reply to questions

    QStringList texts() const;
    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
    QString lastTitle() const { return shown.isEmpty() ? QString() : shown.last().title; }
};
