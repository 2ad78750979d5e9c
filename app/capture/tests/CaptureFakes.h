#pragma once

#include "app/recording/ScreenRecordingManagerTimerPresenter.h"
#include "app/sharing/PasteboardHelperService.h"
#include "app/testing/RecordingLog.h"

#include "OrvelShared/foundation/files/DirectoriesService.h"

#include <QColor>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace orvel::tests {

// The library folder and the internal folder are two folders of a home of the
// fake's own, laid out as in the program, or fail as set.
class FixedDirectories final : public DirectoriesService {
public:
    FolderResult orvelUserFilesDirectory() const override
    {
        if (failure)
            return FolderResult::failure(*failure);
        return FolderResult::success(QUrl::fromLocalFile(library));
    }
    FolderResult orvelInternalDirectory() const override
    {
        if (internalFailure)
            return FolderResult::failure(*internalFailure);
        if (failure)
            return FolderResult::failure(*failure);
        QDir().mkpath(internal);
        return FolderResult::success(QUrl::fromLocalFile(internal));
    }
    FolderResult orvelUserFilesDefaultDirectory() const override { return orvelUserFilesDirectory(); }
    FolderResult picturesDirectory() const override { return orvelUserFilesDirectory(); }

    // Removed with the fake: each test starts with empty folders, whatever an
    // earlier test of the same process wrote.
    QTemporaryDir home;
    QString library = home.filePath(QStringLiteral("Pictures/Orvel"));
    QString internal = home.filePath(QStringLiteral(".local/share/orvel"));
    std::optional<FileSystemError> failure;
    std::optional<FileSystemError> internalFailure;
};

class RecordingPasteboard final : public PasteboardHelperService {
public:
    using PasteboardHelperService::copy;
    void copy(const QImage& image, std::function<void(bool)> completion) override
    {
        images.push_back(image);
        if (completion)
            completion(true);
    }
    bool copy(const QList<QUrl>&) override { return true; }

    std::vector<QImage> images;
};

// The status item's title as the recording timer sets it: every text shown,
// and how often it was taken away.
class RecordedTimeTitles final : public ScreenRecordingManagerTimerPresenter {
public:
    void showTime(const QString& text) override
    {
        shown.append(text);
        title = text;
    }
    void showPaused(const QString& text) override { showTime(text); }
    void reset() override
    {
        ++resets;
        title.reset();
    }

    QStringList shown;
    std::optional<QString> title;
    int resets = 0;
};

} // namespace orvel::tests
