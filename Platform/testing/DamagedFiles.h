#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace orvel::testing {

// Leaves a Unix socket's node at the path: it exists, but no one can open it,
// not even the superuser, whom file permissions do not stop.
void makeUnopenableFile(const QString& path);

// Something other than a regular file in a file's place, as a user or
// another program may leave there: reading it as a file waits for ever (a
// pipe) or never ends (a link to /dev/zero).
struct NotAFile {
    const char* name;
    // Puts it at the path, making the folders first.
    void (*make)(const QString& path);
};
// A pipe, a link to an endless device, a folder and a Unix socket's node.
QList<NotAFile> notAFileKinds();

// The contents of the copies set aside beside the file (its name followed by
// ".corrupt"), in the order of their names.
QList<QByteArray> asideCopies(const QString& path);

} // namespace orvel::testing
