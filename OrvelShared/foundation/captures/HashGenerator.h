#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace orvel {

// MD5 digests as 32 lower-case hexadecimal digits.
class HashGenerator {
public:
    HashGenerator() = delete;

    static QString md5(const QByteArray& data);
    // The digest of the text's UTF-8 bytes.
    static QString md5(const QString& string);
    // The digest of the file's contents, read one 1 MiB chunk at a time.
    // Absent when the file can't be opened (silently) or a read fails (with a
    // printed line).
    static std::optional<QString> hashValue(const QUrl& fileURL);
};

} // namespace orvel
