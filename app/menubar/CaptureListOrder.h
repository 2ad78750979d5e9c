#pragma once

#include "app/library/ocr/OCRItem.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

namespace orvel {

// The order and the search of the capture list: newest first by the files'
// modification dates, narrowed by the text recognised in the captures.
namespace CaptureListOrder {

// Every URL once, newest first; files whose date can't be read go last.
// Each file's date is read once per sort, so a file that changes while the
// list is sorted can't upset the order the sort relies on.
QList<QUrl> sortCaptureURLs(const QSet<QUrl>& urls);
QList<QUrl> sortCaptureURLs(const QList<QUrl>& urls);

// The captures to show: the whole library when the search text is blank,
// otherwise the library's captures whose recognised text contains the search
// text as typed, ignoring case; newest first either way.
QList<QUrl> visibleItems(const QList<QUrl>& library, const QString& searchText, const OCRItemSet& recognizedItems);

} // namespace CaptureListOrder

} // namespace orvel
