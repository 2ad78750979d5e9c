/*
 * Measures how much of a loaded library sits in memory unmodified, by parsing the kernel's smaps
 * text, and tells whether a library is loaded by searching the list from ResidentCode.
 */
#include "Platform/testing/ResidentPages.h"

#include "Platform/memory/ResidentCode.h"

#include <QFile>
#include <QList>

#include <algorithm>

namespace orvel::testing {

qint64 residentCodeBytes(const QString& libraryFileName)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    // -1 sets an unreadable smaps apart from 0, the result when no mapping matches.
    if (!smaps.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray fileName = QFile::encodeName(libraryFileName);
    // Each mapping: a line with its range, permissions and file, then lines
    // of "Field: value kB".
    bool counting = false;
    qint64 kibibytes = 0;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Field lines start with a name ending in a colon, a mapping's line with an address range.
        // Anonymous mappings have only five fields, so they end the counting for the library
        // before them.
        if (fields.size() >= 5 && fields.first().contains('-') && !fields.first().endsWith(':')) {
            counting = fields.size() == 6 && fields[5].mid(fields[5].lastIndexOf('/') + 1).startsWith(fileName)
                && !fields[1].contains('w');
            continue;
        }
        if (!counting || fields.size() < 2)
            continue;
        // 120 kB resident with 20 kB anonymous adds 100.
        if (fields.first() == "Rss:")
            kibibytes += fields[1].toLongLong();
        else if (fields.first() == "Anonymous:")
            kibibytes -= fields[1].toLongLong();
    }
    return kibibytes * 1024;
}

bool isLibraryLoaded(const QString& libraryFileName)
{
    const QStringList libraries = ResidentCode::loadedLibraries();
    return std::any_of(libraries.begin(), libraries.end(), [&](const QString& library) {
        return library.endsWith(QLatin1Char('/') + libraryFileName);
    });
}

} // namespace orvel::testing
