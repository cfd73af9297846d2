#pragma once
// A new file written beside a target that takes the target's name only when it is complete; a
// target that is a link is the file the link leads to (the link stays).
// Until then it is private to its owner and is removed, with the journal SQLite may have left
// beside it, when it is given up, also when the process is ended by SIGINT, SIGTERM or SIGHUP.
// Its name, TARGET.tmp-PID-XXXXXX, tells whose it is: one left by a process killed outright is
// removed when the next one is made beside the same target.
#include "Status.h"

#include <QString>

class TemporaryBeside {
public:
    enum class Placement {
        Replace, // in one rename over whatever file has the name
        NeverOverwrite, // fails when a file of that name exists
    };

    explicit TemporaryBeside(const QString& target);
    ~TemporaryBeside();
    TemporaryBeside(const TemporaryBeside&) = delete;
    TemporaryBeside& operator=(const TemporaryBeside&) = delete;

    // Whether the file was made, and why not.
    const Status& status() const { return m_status; }
    const QString& path() const { return m_path; }

    // Gives the file the permission bits and group of modelFile (read-write for its owner only
    // when there is none) and puts it in the target's place.
    Status place(Placement placement, const QString& modelFile = {});

private:
    void remove();

    QString m_target;
    QString m_path;
    Status m_status = Status::success();
    int m_slot = -1;
};
