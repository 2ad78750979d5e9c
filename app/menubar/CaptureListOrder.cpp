#include "app/menubar/CaptureListOrder.h"

#include <QFile>

#include <algorithm>
#include <limits>
#include <vector>

#include <sys/stat.h>

namespace orvel::CaptureListOrder {

namespace {

// Milliseconds since the epoch; the earliest value for a date that can't be
// read. Read from the file's status alone: going through a local date and
// back costs more than the reading itself, once per capture.
qint64 modificationKey(const QUrl& url)
{
    struct stat status;
    if (::stat(QFile::encodeName(url.toLocalFile()).constData(), &status) != 0)
        return std::numeric_limits<qint64>::min();
    return qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
}

} // namespace

QList<QUrl> sortCaptureURLs(const QSet<QUrl>& urls)
{
    std::vector<std::pair<qint64, QUrl>> keyed;
    keyed.reserve(std::size_t(urls.size()));
    for (const QUrl& url : urls)
        keyed.emplace_back(modificationKey(url), url);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& first, const auto& second) { return first.first > second.first; });
    QList<QUrl> sorted;
    sorted.reserve(qsizetype(keyed.size()));
    for (auto& entry : keyed)
        sorted.append(std::move(entry.second));
    return sorted;
}

QList<QUrl> visibleItems(const QList<QUrl>& library, const QString& searchText, const OCRItemSet& recognizedItems)
{
    if (searchText.trimmed().isEmpty())
        return library;
    // All texts at once, so that those left in the index file are read from
    // it in its order.
    std::vector<const RecognizedText*> texts;
    texts.reserve(std::size_t(recognizedItems.size()));
    for (const OCRItem& item : recognizedItems)
        texts.push_back(&item.recognizedText);
    const std::vector<bool> holdsTheWords = RecognizedTextSearch(searchText).areFoundIn(texts);
    QSet<QUrl> matching;
    auto isFound = holdsTheWords.begin();
    for (const OCRItem& item : recognizedItems) {
        if (*isFound++)
            matching.insert(item.url);
    }
    QList<QUrl> found;
    for (const QUrl& url : library) {
        if (matching.contains(url))
            found.append(url);
    }
    return found;
}

} // namespace orvel::CaptureListOrder
