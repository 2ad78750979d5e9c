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

// The captures to show of the library, sorted as above: all of it when the
// search text is blank, otherwise its captures whose recognised text contains
// the search text as typed, ignoring case, in the library's order. Reads no
// file.
QList<QUrl> visibleItems(const QList<QUrl>& library, const QString& searchText, const OCRItemSet& recognizedItems);

} // namespace CaptureListOrder

} // namespace orvel
