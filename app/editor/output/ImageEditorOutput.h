#pragma once

#include "app/editor/ImageEditorService.h"

#include "app/core/analytics/ActionProperty.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace orvel {

// What the image editor service does with an editor's output file.
enum class ImageEditorResultType {
    // Discard: the file is deleted and nothing else happens.
    closeAndNotSave,
    // Into the library, then uploaded (signed in) or copied to the clipboard.
    closeAndUpload,
    // Into the library only.
    closeAndSaveWithoutUpload,
    // A library image was opened and closed without a change: the file is deleted.
    closedWithoutChanges,
};

// What made an editor produce its output.
enum class ImageEditorOutputTrigger { shortcut, contextMenu, shareService };

// The trigger's analytics value: "Shortcut", "Context Menu", "Share Service".
QString analyticsValue(ImageEditorOutputTrigger trigger);

// An editor's result: the annotated PNG it wrote and how to treat it.
struct ImageEditorOutput {
    ImageEditorResultType type = ImageEditorResultType::closeAndSaveWithoutUpload;
    ImageEditorMode mode = ImageEditorMode::captureScreenshot;
    // "<UUID>_annotated.png" in the internal folder.
    QUrl imageFileURL;
    AnalyticsProperties analyticsProperties;
};

// How an editor ended: with an output file, or closed without one.
struct ImageEditorOutputResult {
    static ImageEditorOutputResult outputGenerated(ImageEditorOutput output) { return {std::move(output)}; }
    static ImageEditorOutputResult closedWithoutGeneration() { return {}; }

    // None when the editor closed without generating anything.
    std::optional<ImageEditorOutput> output;
};

} // namespace orvel
