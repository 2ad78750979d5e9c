#pragma once

#include "app/library/ocr/OCRItem.h"

#include <functional>

namespace orvel {

// The recognised texts of the library, kept in step with the index file. The
// file is the authority: its items come into memory when first needed and
// go again once nobody has used them for a while, so that the texts of a
// large library cost nothing between searches and readings. A text is never
// written back empty because it could not be read. Any thread but the main
// one, as a call may wait for the file to be read.
class OCRStorageService {
public:
    virtual ~OCRStorageService() = default;

    // Every item, read from the file first when they are not in memory; an
    // unreadable file reads as no items.
    virtual OCRItemSet items() = 0;
    // Inserts the item or replaces the same one, then writes the whole set.
    virtual void update(const OCRItem& item) = 0;
    // Drops the items the predicate picks, then writes the set if any went.
    virtual void remove(const std::function<bool(const OCRItem&)>& predicate) = 0;
    // Deletes the file in the background, then calls the completion there.
    // The items stay searchable: those let go of are read in first, and
    // the program holds their only copy (texts read from the file in the
    // deleted file it keeps open) until the next change writes them all
    // again. Any thread.
    virtual void removeFile(std::function<void()> completion) = 0;
    // Calls the handler, on whichever thread found it, each time the items
    // were read from the file again after the first time, and so may not be
    // those of before: another program changed the file, or cut it short
    // with texts left there, which are then gone. Their captures are to be
    // compared with the items again.
    virtual void onItemsReadAgain(std::function<void()> handler) = 0;
};

} // namespace orvel
