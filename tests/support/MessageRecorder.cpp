#include "MessageRecorder.h"

#include <QStringList>

MessageRecorder::MessageRecorder()
{
    Messages::setResponder([this](const Messages::Shown& s) {
        shown << s;
        return answer;
    });
}

MessageRecorder::~MessageRecorder() { Messages::setResponder({}); }

QStringList MessageRecorder::texts() const
{
    QStringList all;
    for (const Messages::Shown& s : shown)
        all << s.text;
    return all;
}
