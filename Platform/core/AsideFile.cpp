#include "Platform/core/AsideFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace orvel {

QString moveFileAside(const QString& path)
{
    const QString stem = path + QStringLiteral(".corrupt-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'"));
    QString asidePath = stem;
    // Two damaged versions within one millisecond still get a name each.
    for (int copy = 2; QFileInfo::exists(asidePath); ++copy)
        asidePath = stem + QLatin1Char('-') + QString::number(copy);
    return QFile::rename(path, asidePath) ? asidePath : QString();
}

} // namespace orvel
