#pragma once

#include "app/library/ocr/OCRItem.h"

#include "Platform/reactive/Publisher.h"
#include "Platform/reactive/Subject.h"

#include <functional>

namespace orvel {

// The recognised texts of the library in memory, kept in step with the index
// file. Any thread may read allItems(); it publishes on the changing thread.
class OCRStorageService {
public:
    virtual ~OCRStorageService() = default;

    virtual const CurrentValueSubject<OCRItemSet>& allItems() const = 0;
    // The items of the index file, read once per run on first use and shared
    // by every subscriber; an unreadable file reads as no items.
    virtual Publisher<OCRItemSet> loadItemsFuture() = 0;
    // Puts the file's items into memory once they are read.
    virtual void loadItems() = 0;
    // Puts the items read from the file into memory; items stored since keep
    // their newer texts.
    virtual void restore(const OCRItemSet& loaded) = 0;
    // Inserts the item or replaces the same one, then writes the whole set.
    virtual void update(const OCRItem& item) = 0;
    // Drops the items the predicate picks, then writes the set if any went.
    virtual void remove(const std::function<bool(const OCRItem&)>& predicate) = 0;
};

} // namespace orvel
