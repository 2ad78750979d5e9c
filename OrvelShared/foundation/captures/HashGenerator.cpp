#include "OrvelShared/foundation/captures/HashGenerator.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>

namespace orvel {

namespace {

constexpr qint64 chunkSize = 1024 * 1024;

QString hexDigest(const QCryptographicHash& hash)
{
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

QString HashGenerator::md5(const QByteArray& data)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(data);
    return hexDigest(hash);
}

QString HashGenerator::md5(const QString& string)
{
    return md5(string.toUtf8());
}

std::optional<QString> HashGenerator::hashValue(const QUrl& fileURL)
{
    QFile file(fileURL.toLocalFile());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Md5);
    // Small files need no 1 MiB buffer; one byte more than the size lets the
    // first read take the whole file and the next one see its end.
    const qint64 bufferSize = std::clamp<qint64>(file.size() + 1, 64 * 1024, chunkSize);
    QByteArray chunk(bufferSize, Qt::Uninitialized);
    for (;;) {
        const qint64 count = file.read(chunk.data(), bufferSize);
        if (count < 0) {
            printLine(QStringLiteral("Error reading file for md5 hash: %1. Error = %2")
                          .arg(fileURL.toString(QUrl::FullyEncoded), file.errorString()));
            return std::nullopt;
        }
        if (count == 0)
            return hexDigest(hash);
        hash.addData(QByteArrayView(chunk.constData(), count));
    }
}

} // namespace orvel
