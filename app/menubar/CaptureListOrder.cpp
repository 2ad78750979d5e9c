#include "app/menubar/CaptureListOrder.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <vector>

namespace orvel::CaptureListOrder {

namespace {

// Milliseconds since the epoch; the earliest value for a date that can't be read.
qint64 modificationKey(const QUrl& url)
{
    const QFileInfo file(url.toLocalFile());
    const QDateTime modified = file.exists() ? file.lastModified() : QDateTime();
    return modified.isValid() ? modified.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

template<class Container>
QList<QUrl> sortedByDate(const Container& urls)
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

} // namespace

QList<QUrl> sortCaptureURLs(const QSet<QUrl>& urls)
{
    return sortedByDate(urls);
}

QList<QUrl> sortCaptureURLs(const QList<QUrl>& urls)
{
    return sortedByDate(urls);
}

QList<QUrl> visibleItems(const QList<QUrl>& library, const QString& searchText, const OCRItemSet& recognizedItems)
{
    if (searchText.trimmed().isEmpty())
        return sortCaptureURLs(library);
    const QSet<QUrl> libraryURLs(library.cbegin(), library.cend());
    QSet<QUrl> candidates;
    for (const OCRItem& item : recognizedItems) {
        if (libraryURLs.contains(item.url) && item.recognizedText.contains(searchText, Qt::CaseInsensitive))
            candidates.insert(item.url);
    }
    return sortCaptureURLs(candidates);
}

} // namespace orvel::CaptureListOrder
