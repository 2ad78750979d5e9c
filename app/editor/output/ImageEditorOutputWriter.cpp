/*
 * Stores the rendered PNG under a fresh name and then builds the description that decides its
 * further treatment. The file is written first, so a returned output names a file that was
 * written, and each failure before that returns only a message. The result type follows from the
 * editor's mode, whether anything changed and the upload flag.
 */
#include "app/editor/output/ImageEditorOutputWriter.h"

#include "app/core/settings/InputSettingsService.h"
#include "app/library/LibraryFolderWriter.h"

#include "OrvelShared/foundation/files/DirectoriesService.h"

#include <QDir>
#include <QUuid>

namespace orvel {

ImageEditorOutputWriter::OutputResult ImageEditorOutputWriter::write(const QByteArray& pngData,
                                                                     ImageEditorOutputTrigger trigger, bool upload,
                                                                     const ImageEditorOutputContext& context) const
{
    const DirectoriesService::FolderResult folder = m_directories->orvelInternalDirectory();
    if (!folder)
        return OutputResult::failure(folder.error().localizedDescription());
    const QDir internal(folder.value().toLocalFile());
    // Creates the folder itself with any missing parents, and also succeeds when it already
    // exists.
    if (!internal.mkpath(QStringLiteral(".")))
        return OutputResult::failure(QStringLiteral("Can't create \"%1\"").arg(internal.path()));
    const QString name
        = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("_annotated.png");
    // Written whole and flushed before it counts: a full disk is a failure, never a broken picture.
    const LibraryFolderWriter::FileResult written
        = LibraryFolderWriter(QUrl::fromLocalFile(internal.path())).write(pngData, name);
    if (!written)
        return OutputResult::failure(written.error().localizedDescription());

    ImageEditorOutput output;
    output.analyticsProperties = context.properties;
    // Set after the context's properties are copied, so this trigger replaces any value they had
    // under the same key.
    output.analyticsProperties[ActionProperty::actionTrigger] = analyticsValue(trigger);
    if (context.scaled) {
        // The quality is read from the settings at the time of writing, and only for a capture
        // taken at a chosen scale.
        const bool large = m_inputSettings->screenshotQuality() == ScreenshotSize::large;
        output.analyticsProperties[ActionProperty::screencastQuality] =
            large ? QStringLiteral("Retina") : QStringLiteral("Regular");
    }
    // Both conditions are needed: an unchanged new capture is still saved, while an unchanged
    // library image is not saved again. The upload flag is ignored in this branch, so upload =
    // true with no change to an existing image still gives closedWithoutChanges.
    if (!context.changed && context.mode == ImageEditorMode::editExistingImage) {
        output.type = ImageEditorResultType::closedWithoutChanges;
        output.mode = ImageEditorMode::editExistingImage;
    } else {
        output.type = upload ? ImageEditorResultType::closeAndUpload : ImageEditorResultType::closeAndSaveWithoutUpload;
        output.mode = context.mode;
    }
    output.imageFileURL = written.value();
    return OutputResult::success(std::move(output));
}

} // namespace orvel
