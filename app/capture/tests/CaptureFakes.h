#pragma once

#include "app/sharing/PasteboardHelperService.h"

#include "OrvelShared/foundation/files/DirectoriesService.h"
#include "OrvelShared/foundation/logging/LogService.h"

#include <QColor>
#include <QDir>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace orvel::tests {

class RecordingLog final : public LogService {
public:
    using LogService::debug;
    using LogService::error;
    using LogService::info;

    void error(const ErrorValue& value, const QVariantMap&, bool, bool) override { lines.append(value.description); }
    void error(const QString& message) override { lines.append(message); }
    void info(const QString& message, bool, const QVariantMap&) override { lines.append(message); }
    void debug(const QString& message, bool showInReleaseMode) override
    {
        lines.append(message);
        releaseLines.append(showInReleaseMode);
    }

    QStringList lines;
    QList<bool> releaseLines;
};

// The library folder is a folder of the test's home, or fails as set.
class FixedDirectories final : public DirectoriesService {
public:
    FolderResult orvelUserFilesDirectory() const override
    {
        if (failure)
            return FolderResult::failure(*failure);
        return FolderResult::success(QUrl::fromLocalFile(library));
    }
    FolderResult orvelInternalDirectory() const override { return orvelUserFilesDirectory(); }
    FolderResult orvelUserFilesDefaultDirectory() const override { return orvelUserFilesDirectory(); }
    FolderResult picturesDirectory() const override { return orvelUserFilesDirectory(); }

    QString library = QDir::home().filePath(QStringLiteral("Pictures/Orvel"));
    std::optional<FileSystemError> failure;
};

class RecordingPasteboard final : public PasteboardHelperService {
public:
    void copy(const QImage& image) override { images.push_back(image); }
    bool copy(const QList<QUrl>&) override { return true; }

    std::vector<QImage> images;
};

} // namespace orvel::tests
