#pragma once
// Faults a test can switch on under the program's feet: a disk that is full (through a wrapping
// SQLite file layer installed as the default, so every connection of the process goes through
// it), and file permissions that hold even when the tests run as root.
namespace FaultyDisk {

enum class Full {
    No,
    Everything, // every write fails, as when the disk is full before a statement starts
    DatabaseFile, // only writes to the database file fail: the journal is written, the commit is not
};

// Installs the wrapping layer once; later calls only switch the mode.
void setFull(Full mode);

// Root ignores permission bits; dropping the override capabilities from the effective set makes
// read-only files and folders read-only for the rest of the process.
void honourPermissions();

} // namespace FaultyDisk
