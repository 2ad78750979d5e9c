#pragma once

#include "OrvelShared/foundation/files/DirectoriesService.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/core/Result.h"
#include "Platform/media/MovieExport.h"

#include <QObject>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace orvel {

// What the video editor does with the files once a movie is trimmed. With
// both set, only the rename takes effect.
struct VideoEditorOptions {
    // The movie the editor was opened with goes.
    bool deleteInitialFileAfterTrimming = false;
    // The trimmed movie takes the place and the name of the one the editor
    // was opened with.
    bool renameTrimmedFileToInitialFileName = false;
};

enum class VideoEditorResultType : std::uint8_t {
    savedWithoutTrimming = 0,
    trimmed = 1,
    cancelled = 2,
};

// How an editing ended, and the movie it refers to: the trimmed one for
// trimmed, the one the editor was opened with otherwise.
struct VideoEditorOutput {
    VideoEditorResultType type = VideoEditorResultType::cancelled;
    QUrl videoFileURL;

    bool operator==(const VideoEditorOutput&) const = default;
};

struct VideoEditorError {
    enum class Kind {
        errorRenamingTrimmedItem,    // the trimmed movie could not take the original's place
        cantInstantiateExportSession, // no export could be started
        exportFailed,                 // the export told why it failed
        exportStatusUnknownError,     // the export failed without a reason
    };

    Kind kind = Kind::exportStatusUnknownError;
    // What the file system or the export said.
    QString underlying;

    QString localizedDescription() const;
    bool operator==(const VideoEditorError&) const = default;
};

using VideoEditorResult = Result<VideoEditorOutput, VideoEditorError>;

// What the view model asks of the editor's view.
class VideoEditorView {
public:
    virtual ~VideoEditorView() = default;

    // Whether the movie is ready for the trimming controls.
    virtual bool canBeginTrimming() const = 0;
    // Shows the trimming controls, or waits again when the movie is not ready.
    virtual void beginTrimming() = 0;
    // progress: from 0 to 1.
    virtual void showExportProgress(float progress) = 0;
    virtual void hideExportProgress() = 0;
    virtual void showError(const QString& message) = 0;
};

// One use of the video editor: waits for the movie to be ready for trimming,
// exports the range the user confirms into the internal folder as
// "<UUID>_trimmed.mp4", deals with the original as the options say and
// reports how the editing ended through the result callback. Main thread.
class VideoEditorViewModel final : public QObject {
    Q_OBJECT

public:
    using ResultCallback = std::function<void(const VideoEditorResult& result)>;

    static constexpr std::chrono::milliseconds beginTrimmingInterval{300};
    static constexpr std::chrono::milliseconds exportProgressInterval{100};

    VideoEditorViewModel(QUrl videoFileURL, VideoEditorOptions options, QObject* parent = nullptr);
    ~VideoEditorViewModel() override;

    const QUrl& videoFileURL() const { return m_videoFileURL; }
    const VideoEditorOptions& options() const { return m_options; }
    bool isBeingExported() const { return m_isBeingExported; }

    // Every report goes through it; without one nothing is reported.
    void setResultCallback(ResultCallback callback) { m_resultCallback = std::move(callback); }
    // The view outlives the view model or unsets itself first.
    void setView(VideoEditorView* view) { m_view = view; }
    // Set when the user confirms the trimming controls.
    void setVideoHasBeenTrimmed(bool trimmed) { m_videoHasBeenTrimmed = trimmed; }

    // Waits until the view can show the trimming controls, then has it show
    // them once.
    void startBeginTrimmingTimer();
    // Exports the range when the movie was trimmed; otherwise reports the
    // movie as saved without trimming.
    void handleTrimmingConfirmed(MovieTimeRange timeRange);
    // Stops a running export and reports the editing as cancelled.
    void cancel();

private:
    void exportVideo(MovieTimeRange timeRange);
    void startExportProgressTimer();
    void handleExportCompletion(const QUrl& outputURL, const MovieExportResult& result);
    // Gives the exported movie the original's name in one step, over the
    // original when both lie in one folder, and only then lets the original go.
    Result<QUrl, VideoEditorError> renameTrimmedFile(const QUrl& outputURL);
    void finishExport(const MovieExportResult& result, const QUrl& videoURL);
    void resetExportingState();
    void report(const VideoEditorResult& result);

    const QUrl m_videoFileURL;
    const VideoEditorOptions m_options;
    ResultCallback m_resultCallback;
    VideoEditorView* m_view = nullptr;
    LazyInjected<DirectoriesService> m_directoriesService{QStringLiteral("directoriesService")};
    QTimer m_beginTrimmingTimer;
    QTimer m_exportProgressTimer;
    bool m_isBeingExported = false;
    std::shared_ptr<MovieExport> m_export;
    bool m_videoHasBeenTrimmed = false;
};

} // namespace orvel
