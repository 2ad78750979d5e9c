#pragma once

#include "app/editor/output/ImageEditorOutput.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/core/Result.h"

#include <QByteArray>

namespace orvel {

class DirectoriesService;
class InputSettingsService;

// What an editor knows about itself when it writes its output.
struct ImageEditorOutputContext {
    ImageEditorMode mode = ImageEditorMode::captureScreenshot;
    // Annotations, a rotation, a filter or recognised addresses.
    bool changed = false;
    // The capture was taken at a chosen scale.
    bool scaled = false;
    // The editing's analytics properties.
    AnalyticsProperties properties;
};

// Writes an editor's rendered PNG into the internal folder, as a new
// "<UUID>_annotated.png" each time, and describes it for the editor service.
class ImageEditorOutputWriter {
public:
    using OutputResult = Result<ImageEditorOutput, QString>;

    // The error says why the file could not be written.
    OutputResult write(const QByteArray& pngData, ImageEditorOutputTrigger trigger, bool upload,
                       const ImageEditorOutputContext& context) const;

private:
    LazyInjected<DirectoriesService> m_directories{QStringLiteral("directoriesService")};
    LazyInjected<InputSettingsService> m_inputSettings{QStringLiteral("inputSettingsService")};
};

} // namespace orvel
