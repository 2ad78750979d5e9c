#pragma once

#include "app/library/ocr/OCRItem.h"

#include "Platform/core/Result.h"

#include <functional>

namespace orvel {

// Reads and writes the OCR index file.
class OCRDiskStorageService {
public:
    // Why a load found no items.
    struct LoadFailure {
        enum class Kind {
            // No file, or one that was no index and is set aside: the texts
            // it held are gone.
            noIndex,
            // A file that cannot be read now, or that another program kept
            // writing: its texts may well read later.
            unreadable,
        };
        Kind kind;
        QString reason;
    };
    using LoadResult = Result<OCRItemSet, LoadFailure>;
    using SaveResult = Result<void, QString>;

    virtual ~OCRDiskStorageService() = default;

    // The items in the file, or why there are none; on a background queue.
    virtual void load(std::function<void(const LoadResult&)> completion) = 0;
    // Replaces the file's items by these; on a background queue.
    virtual void save(const OCRItemSet& items, std::function<void(const SaveResult&)> completion) = 0;
    // Deletes the file; a missing file is no error.
    virtual void remove(std::function<void()> completion) = 0;
    // Whether another program has put another file in the file's place, or
    // changed it, since it was last read or written here: what was read from
    // it then is no longer what it holds. Its deletion is no such change.
    // Any thread.
    virtual bool isChangedElsewhere() const = 0;
};

} // namespace orvel
