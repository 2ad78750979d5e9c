#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace orvel::testing {

// Leaves a Unix socket's node at the path: it exists, but no one can open it,
// not even the superuser, whom file permissions do not stop.
void makeUnopenableFile(const QString& path);

// The contents of the copies set aside beside the file (its name followed by
// ".corrupt"), in the order of their names.
QList<QByteArray> asideCopies(const QString& path);

} // namespace orvel::testing
