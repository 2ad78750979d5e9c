#pragma once

#include "app/library/ocr/OCRStorageService.h"

#include "Platform/reactive/Subject.h"

#include <QUrl>

#include <memory>
#include <optional>

namespace orvel {

// How far one recognition queue is.
struct OCRItemsProcessingStatus {
    enum class Kind { processing, notProcessing, completed };

    Kind kind = Kind::notProcessing;
    // The operations queued, with processing.
    int count = 0;

    static OCRItemsProcessingStatus processing(int count) { return {Kind::processing, count}; }
    static OCRItemsProcessingStatus notProcessing() { return {Kind::notProcessing, 0}; }
    static OCRItemsProcessingStatus completed() { return {Kind::completed, 0}; }

    bool operator==(const OCRItemsProcessingStatus&) const = default;
};

// The files still waiting for recognition: images, and movies with GIFs.
struct OCRProcessingStatus {
    int images = 0;
    int movies = 0;

    bool operator==(const OCRProcessingStatus&) const = default;
};

// The text index of the library: recognises the text of every capture in the
// background so that the captures can be searched by the words in them.
class OCRItemsService {
public:
    virtual ~OCRItemsService() = default;

    // Deletes the index file; the texts stay searchable, in memory, and are
    // written again with the next recognised file.
    virtual void clearCache() = 0;
    // The index file, "ocr_menu_items_data.json" in the internal folder.
    virtual QUrl cacheFileURL() const = 0;
    // The recognised texts to search.
    virtual std::shared_ptr<OCRStorageService> storage() const = 0;
    // The file whose text was stored last; sent on the main thread.
    virtual const CurrentValueSubject<std::optional<QUrl>>& latestItemRecognized() const = 0;
    // The numbers of files waiting, sent on the thread that changes them.
    virtual const CurrentValueSubject<OCRProcessingStatus>& itemsProcessingStatus() const = 0;
};

} // namespace orvel
