/*
 * Creates an empty file in an open folder under a random name, drawing again while the name is
 * taken. O_EXCL makes check and creation one step, so nothing existing is opened.
 */
#include "Platform/core/HiddenFile.h"

#include <QRandomGenerator>

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>

namespace orvel {

int makeHiddenFileAt(int folder, const QByteArray& name, QByteArray& hiddenName)
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray suffix(6, Qt::Uninitialized);
        for (char& letter : suffix)
            letter = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
        hiddenName = '.' + name + '.' + suffix;
        // The additions take eight bytes: with a NAME_MAX of 255, a 247-byte name still fits and a
        // 248-byte one falls back.
        if (hiddenName.size() > NAME_MAX)
            hiddenName = ".orvel-part." + suffix;
        const int descriptor = ::openat(folder, hiddenName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                        S_IRUSR | S_IWUSR);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    errno = EEXIST;
    return -1;
}

} // namespace orvel
