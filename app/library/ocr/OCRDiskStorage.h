#pragma once

#include "app/library/ocr/OCRDiskStorageService.h"

#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"

#include <QUrl>

#include <memory>

namespace orvel {

// The OCR index as one JSON file, read and written one operation at a time,
// in order, on the "com.orvel.OCRDiskStorage" queue. Writes replace the file
// in one step and leave it readable by the user alone. A file that cannot be
// read as an index is set aside beside it with the suffix ".corrupt" and
// reported, so that nothing is thrown away unseen. Work queued when the
// storage goes away is dropped and its completion never runs.
class OCRDiskStorage final : public OCRDiskStorageService, public std::enable_shared_from_this<OCRDiskStorage> {
public:
    explicit OCRDiskStorage(QUrl storageURL);

    const QUrl& storageURL() const { return m_storageURL; }

    void load(std::function<void(const LoadResult&)> completion) override;
    void save(const OCRItemSet& items, std::function<void(const SaveResult&)> completion) override;
    void remove(std::function<void()> completion) override;

private:
    void async(std::function<void(OCRDiskStorage&)> work);
    LoadResult read();
    SaveResult write(const OCRItemSet& items) const;
    void setAside(const QString& reason);

    const QUrl m_storageURL;
    LazyInjected<LogService> m_logService{QStringLiteral("logService")};
};

} // namespace orvel
