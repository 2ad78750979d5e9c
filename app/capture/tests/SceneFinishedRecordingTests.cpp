#include "SceneActionsFixture.h"

#include "app/capture/LeftRecordingsRecovery.h"
#include "app/capture/ScreenCaptureSceneFinishedRecording.h"
#include "app/core/analytics/AnalyticsNames.h"
#include "app/core/system/DockManager.h"
#include "app/gif/GIFConverterFlowService.h"
#include "app/gif/VideoEditorWindowController.h"
#include "app/gif/VideoRangeSlider.h"
#include "app/library/ScreenCaptureStore.h"
#include "app/sharing/ScreencastActionsManager.h"
#include "app/testing/FakeShareStates.h"

#include "OrvelShared/cloud/APISettings.h"
#include "OrvelShared/cloud/ShareURLHelper.h"
#include "OrvelShared/foundation/captures/Screencast.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "Platform/testing/FileTestSupport.h"
#include "Platform/testing/MovieProbe.h"
#include "Platform/testing/SmallFileSystem.h"
#include "Platform/testing/XInput.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

namespace orvel {
namespace {

namespace XInput = testing::XInput;

const QRectF selection(220, 150, 160, 100);

// The conversions asked for, with everything they were asked with.
class RecordingGIFConversions final : public GIFConverterFlowService {
public:
    struct Conversion {
        QUrl url;
        GIFConversionMode mode;
        std::optional<QRectF> recordedArea;
        int fps;
        int downscale;

        bool operator==(const Conversion&) const = default;
    };

    void convertVideoToGIF(const QUrl& url, GIFConversionMode mode, const std::optional<QRectF>& recordedArea, int fps,
                           int downscale) override
    {
        conversions.push_back({url, mode, recordedArea, fps, downscale});
    }

    std::vector<Conversion> conversions;
};

// The scene over the real library store, clipboard, video editor and
// after-recording actions, with a short real movie in the internal folder
// as each recording's result.
class SceneFinishedRecordingTest : public tests::SceneActionsTest {
protected:
    void SetUp() override
    {
        SceneActionsTest::SetUp();
        ServiceContainer& container = ServiceContainer::shared();
        container.registerType<ScreenCaptureStoreService, ScreenCaptureStore>(QStringLiteral("screenCaptureStoreService"));
        container.registerInstance<ShareStatesService>(QStringLiteral("shareStatesService"), shareStates);
        container.registerInstance<GIFConverterFlowService>(QStringLiteral("gifConverterFlowService"), gifConversions);
        container.registerType<DockService, DockManager>(QStringLiteral("dockService"));
        container.registerService<APISettingsService>(QStringLiteral("apiSettingsService"),
                                                      [] { return std::make_shared<APISettings>(QString()); });
        container.registerType<ShareURLHelperService, ShareURLHelper>(QStringLiteral("shareURLHelperService"));
        UserDefaults::standard().removeObject(ScreencastActionsManager::defaultsKey);
        // Recorded as a movie unless the test records a GIF, whatever format
        // an earlier test of the process chose.
        inputSettings->setVideoFormat(VideoFormat::mp4);
        QDir(internalFolder).removeRecursively();
        QDir(directories->library).removeRecursively();
        QDir().mkpath(directories->library);
        // The store's first look at the library is over before the tests move files in.
        ServiceContainer::shared().resolve<ScreenCaptureStoreService>(QStringLiteral("screenCaptureStoreService"));
        testing::processEventsFor(std::chrono::milliseconds(200));
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    }
    // A one-second movie as a recording leaves it in the internal folder.
    QUrl recordedMovie(const QString& name) const
    {
        const QString path = QDir(internalFolder).filePath(name);
        testing::makeMovie(path, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                  QStringLiteral("testsrc=size=320x240:rate=30:duration=1"), QStringLiteral("-c:v"),
                                  QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
        return QUrl::fromLocalFile(path);
    }

    QUrl inLibrary(const QUrl& movie) const
    {
        return QUrl::fromLocalFile(QDir(directories->library).filePath(movie.fileName()));
    }

    // The recording ends with the trim key or without, as the scene's output hears it.
    void finishRecording(const QUrl& movie, bool trim)
    {
        scene->options().trimVideoAfterScreencast = trim;
        scene->screencastSceneDidFinish(movie.toLocalFile(), &screen());
    }

    static std::vector<VideoEditorWindowController*> visibleEditors()
    {
        std::vector<VideoEditorWindowController*> editors;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* editor = qobject_cast<VideoEditorWindowController*>(window); editor && editor->isVisible())
                editors.push_back(editor);
        }
        return editors;
    }

    // The scene's editor once it takes keys, with its movie's range ready.
    VideoEditorWindowController* activeEditor()
    {
        VideoEditorWindowController* editor = scene->finishedRecording().videoEditorWindowController();
        if (!editor)
            return nullptr;
        editor->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
        auto* slider = editor->findChild<VideoRangeSlider*>();
        EXPECT_TRUE(testing::processEventsUntil([&] { return slider->isEnabled() && slider->hasFocus(); },
                                                std::chrono::seconds(30)));
        return editor;
    }

    QList<QUrl> copiedFiles() const
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data ? data->urls() : QList<QUrl>{};
    }

    // Where the program keeps its recordings until they are handed over.
    const QString internalFolder = directories->internal;
    std::shared_ptr<testing::FakeShareStates> shareStates = std::make_shared<testing::FakeShareStates>();
    std::shared_ptr<RecordingGIFConversions> gifConversions = std::make_shared<RecordingGIFConversions>();
};

TEST_F(SceneFinishedRecordingTest, TheTrimKeysRoadKeepsOneEditorAndACancelledOneHandsItsMovieToTheLibrary)
{
    account->setSignedIn(false);
    const QUrl first = recordedMovie(QStringLiteral("Screen Cast 1.mp4"));
    const QUrl second = recordedMovie(QStringLiteral("Screen Cast 2.mp4"));

    finishRecording(first, true);
    EXPECT_FALSE(scene->options().trimVideoAfterScreencast) << "asked for once, for this movie";
    VideoEditorWindowController* editor = scene->finishedRecording().videoEditorWindowController();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->videoFileURL(), first);
    EXPECT_FALSE(editor->options().deleteInitialFileAfterTrimming);
    EXPECT_TRUE(editor->options().renameTrimmedFileToInitialFileName);
    EXPECT_EQ(analytics->trigger(ActionType::trimScreencast), AnalyticsNames::shortcutTrigger());
    const QRect screenFrame = editor->screen()->availableGeometry();
    EXPECT_LE(std::abs(editor->frameGeometry().center().x() - screenFrame.center().x()), 1) << "centred";

    // A second trim request replaces the editor; the replaced one's movie
    // is not left behind in the internal folder.
    finishRecording(second, true);
    ASSERT_TRUE(testing::processEventsUntil([&] { return visibleEditors().size() == 1; }, std::chrono::seconds(5)));
    EXPECT_EQ(visibleEditors().front(), scene->finishedRecording().videoEditorWindowController());
    EXPECT_EQ(visibleEditors().front()->videoFileURL(), second);
    EXPECT_EQ(analytics->count(ActionType::trimScreencast), 2);
    EXPECT_EQ(tests::libraryFiles(*directories), QStringList{first.fileName()});

    ASSERT_NE(activeEditor(), nullptr);
    XInput::key(QStringLiteral("Escape"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return visibleEditors().empty(); }, std::chrono::seconds(5)));
    ASSERT_TRUE(testing::processEventsUntil([&] { return notifications->shown.size() == 2; }, std::chrono::seconds(5)));

    // Signed out the library's hand-over copies each movie and says so.
    EXPECT_EQ(tests::libraryFiles(*directories), (QStringList{first.fileName(), second.fileName()}));
    EXPECT_FALSE(QFile::exists(second.toLocalFile()));
    EXPECT_EQ(copiedFiles(), QList<QUrl>{inLibrary(second)});
    EXPECT_EQ(notifications->shown.back().first.kind(), NotificationType::Kind::savedScreencast);
    EXPECT_EQ(notifications->shown.back().second, inLibrary(second));
    EXPECT_TRUE(share->requests().isEmpty());
    EXPECT_TRUE(alerts->errors.isEmpty());
}

// The trim key's wish goes with the stop it came with. A press while nothing
// records asks for nothing; a recording that its microphone's loss ended
// before that stop goes into the library with the alert, not to the editor,
// and the next recording's plain stop does not open one either.
TEST_F(SceneFinishedRecordingTest, TheTrimKeysWishEndsWithItsOwnRecording)
{
    account->setSignedIn(false);
    scene->stopAndTrimScreencast();
    EXPECT_FALSE(scene->options().trimVideoAfterScreencast) << "no recording to stop";

    const QUrl overtaken = recordedMovie(QStringLiteral("Screen Cast 1.mp4"));
    scene->finishedRecording().recordingWillWrite(overtaken.toLocalFile());
    scene->options().trimVideoAfterScreencast = true;
    scene->screencastSceneDidFail(RecordingError::fromMicrophone(
        {MicrophoneError::Kind::stoppedAnswering, QStringLiteral("mic2"), QStringLiteral("no sound for 5 seconds")}));
    EXPECT_EQ(scene->finishedRecording().videoEditorWindowController(), nullptr);
    EXPECT_EQ(tests::libraryFiles(*directories), QStringList{overtaken.fileName()});
    EXPECT_EQ(alerts->errors.size(), 1);

    const QUrl next = recordedMovie(QStringLiteral("Screen Cast 2.mp4"));
    scene->finishedRecording().recordingWillWrite(next.toLocalFile());
    scene->screencastSceneDidFinish(next.toLocalFile(), &screen());
    EXPECT_EQ(scene->finishedRecording().videoEditorWindowController(), nullptr) << "the wish leaked into this stop";
    EXPECT_TRUE(visibleEditors().empty());
    EXPECT_EQ(tests::libraryFiles(*directories), (QStringList{overtaken.fileName(), next.fileName()}));
}

// With the GIF format the movie becomes a GIF of the recorded area, also
// after the editor trimmed it; nothing goes into the library as a movie.
class GIFRecordingTest : public SceneFinishedRecordingTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GIFRecordingTest, TheMovieTrimmedOrNotIsConvertedWithTheRecordedAreaAndTheGIFSettings)
{
    const bool trimmed = GetParam();
    account->setSignedIn(true);
    inputSettings->setCaptureMode(CaptureModeType::gif);
    inputSettings->setGifFPS(12);
    inputSettings->setGifDownscale(2);
    showSelection(selection);
    scene->setState(ScreenCaptureState::hidden);
    const QUrl movie = recordedMovie(QStringLiteral("Screen Cast 1.mp4"));

    finishRecording(movie, trimmed);
    if (trimmed) {
        ASSERT_NE(activeEditor(), nullptr);
        // The first 0.3 s go.
        for (int press = 0; press < 3; ++press)
            XInput::key(QStringLiteral("shift+Right"));
        XInput::key(QStringLiteral("Return"));
        ASSERT_TRUE(testing::processEventsUntil([&] { return !gifConversions->conversions.empty(); },
                                                std::chrono::seconds(60)));
        EXPECT_TRUE(visibleEditors().empty());
    }

    // A trimmed movie comes back from the editor under the recording's name,
    // wherever the editor wrote it.
    ASSERT_EQ(gifConversions->conversions.size(), 1u);
    const QUrl converted = gifConversions->conversions.front().url;
    EXPECT_EQ(converted.fileName(), movie.fileName());
    EXPECT_TRUE(QFile::exists(converted.toLocalFile()));
    const std::vector<RecordingGIFConversions::Conversion> expected{
        {converted, GIFConversionMode::recordingToGIF, selection, 12, 2}};
    EXPECT_EQ(gifConversions->conversions, expected);
    if (!trimmed)
        EXPECT_EQ(converted, movie) << "an untouched recording is converted where it was recorded";
    EXPECT_TRUE(share->requests().isEmpty());
    EXPECT_TRUE(alerts->errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(SceneFinishedRecording, GIFRecordingTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& testCase) {
                             return std::string(testCase.param ? "trimmed" : "straight");
                         });

// Straight from a recording the movie goes into the library and the
// after-recording actions run on it: out of the box it is uploaded and its
// link copied, which signed out leaves the clipboard alone.
class AfterRecordingActionsTest : public SceneFinishedRecordingTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AfterRecordingActionsTest, WithNothingStoredTheMovieIsUploadedSignedInAndNothingIsCopiedSignedOut)
{
    const bool signedIn = GetParam();
    account->setSignedIn(signedIn);
    const QUrl movie = recordedMovie(QStringLiteral("Screen Cast 1.mp4"));

    finishRecording(movie, false);

    EXPECT_EQ(tests::libraryFiles(*directories), QStringList{movie.fileName()});
    EXPECT_FALSE(QFile::exists(movie.toLocalFile()));
    EXPECT_TRUE(visibleEditors().empty());
    EXPECT_TRUE(gifConversions->conversions.empty());
    if (signedIn) {
        // The link is copied once the upload has a page; the share service
        // here only takes the request.
        EXPECT_EQ(share->requests(), QStringList{QStringLiteral("uploadScreencast ") + inLibrary(movie).toLocalFile()});
    } else {
        EXPECT_TRUE(share->requests().isEmpty());
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    }
    EXPECT_TRUE(notifications->shown.isEmpty()) << "the actions copy without telling";
    EXPECT_TRUE(alerts->errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(SceneFinishedRecording, AfterRecordingActionsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& testCase) {
                             return std::string(testCase.param ? "signedIn" : "signedOut");
                         });

TEST_F(SceneFinishedRecordingTest, AMovieThatCantGoIntoTheLibraryIsReportedAndNoActionRuns)
{
    account->setSignedIn(true);
    ScreencastActions all;
    for (ScreencastAction action : allScreencastActions)
        all.flag(action) = action != ScreencastAction::openExternalEditor;
    ASSERT_TRUE(ScreencastActionsManager().saveActions(all));
    const QUrl movie = recordedMovie(QStringLiteral("Screen Cast 1.mp4"));
    directories->failure = FileSystemError{QStringLiteral("The library's disk is gone")};

    finishRecording(movie, false);

    EXPECT_EQ(alerts->errors, QStringList{QStringLiteral("Can't process recorded movie. System error = The library's "
                                                         "disk is gone\n\nThe movie is kept at “%1”. Orvel moves it "
                                                         "into the library when it next starts.")
                                              .arg(movie.toLocalFile())});
    EXPECT_TRUE(QFile::exists(movie.toLocalFile())) << "the movie stays where the recording left it";
    EXPECT_TRUE(share->requests().isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    testing::processEventsFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(visibleEditors().empty());
    EXPECT_TRUE(log->errors().join(QLatin1Char('\n')).contains(QStringLiteral("The library's disk is gone")));
}

// The library on a disk of its own that is full when the recording stops:
// the alert says so and where the movie is, and the next start, with room
// again, moves it in.
TEST_F(SceneFinishedRecordingTest, AFullLibraryDiskKeepsTheMovieSaysWhereAndTheNextStartMovesItIn)
{
    account->setSignedIn(false);
    const QUrl movie = recordedMovie(QStringLiteral("Screen Cast 1.mp4"));
    {
        const testing::SmallFileSystem libraryDisk(directories->library, 64);
        if (!libraryDisk.isMounted())
            GTEST_SKIP() << libraryDisk.refusal().toStdString();
        libraryDisk.fill();

        finishRecording(movie, false);

        ASSERT_EQ(alerts->errors.size(), 1);
        const QString alert = alerts->errors.front();
        EXPECT_TRUE(alert.startsWith(QStringLiteral("Can't process recorded movie. System error = ")))
            << alert.toStdString();
        EXPECT_TRUE(alert.contains(Strings::text(QStringLiteral("file_error_disk_full")))) << alert.toStdString();
        EXPECT_TRUE(alert.contains(movie.toLocalFile())) << alert.toStdString();
        EXPECT_TRUE(QFile::exists(movie.toLocalFile()));
        EXPECT_EQ(testing::folderEntries(directories->library), QStringList{QStringLiteral("filler")})
            << "no part of the movie is left on the full disk";
    }

    LeftRecordingsRecovery::recoverInBackground();

    ASSERT_TRUE(testing::processEventsUntil([&] { return !notifications->shown.isEmpty(); }, std::chrono::seconds(30)))
        << log->errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tests::libraryFiles(*directories), QStringList{movie.fileName()});
    EXPECT_FALSE(QFile::exists(movie.toLocalFile()));
    EXPECT_EQ(notifications->shown.front().first.kind(), NotificationType::Kind::recoveredScreencast);
    EXPECT_EQ(notifications->shown.front().second, inLibrary(movie));
}

// What a killed recording left: its unfinished movie, cut mid-fragment, is
// rewritten and moved in; one cut before its first frame goes; other files
// of the folder stay.
TEST_F(SceneFinishedRecordingTest, TheNextStartRecoversWhatAKilledRecordingLeftAndRemovesWhatHoldsNoFrame)
{
    const QString cutOff = QDir(internalFolder).filePath(QStringLiteral("Screen Cast 2.mp4.part"));
    testing::makeMovie(cutOff, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("testsrc=size=320x240:rate=30:duration=4"), QStringLiteral("-c:v"),
                                QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                                QStringLiteral("-movflags"), QStringLiteral("+empty_moov+default_base_moof"),
                                QStringLiteral("-frag_duration"), QStringLiteral("1000000"), QStringLiteral("-f"),
                                QStringLiteral("mp4")});
    QFile cut(cutOff);
    ASSERT_TRUE(cut.resize(cut.size() * 3 / 4));
    testing::writeFile(QDir(internalFolder).filePath(QStringLiteral("Screen Cast 3.mp4.part")), QByteArray());
    testing::writeFile(QDir(internalFolder).filePath(QStringLiteral("Screen Cast 4.gif")), QByteArray("GIF89a"));

    LeftRecordingsRecovery::recoverInBackground();

    ASSERT_TRUE(testing::processEventsUntil([&] { return !notifications->shown.isEmpty(); }, std::chrono::seconds(30)))
        << log->errors().join(QLatin1Char('\n')).toStdString();
    testing::processEventsFor(std::chrono::milliseconds(200));
    EXPECT_EQ(tests::libraryFiles(*directories), QStringList{QStringLiteral("Screen Cast 2.mp4")});
    EXPECT_EQ(testing::folderEntries(internalFolder), QStringList{QStringLiteral("Screen Cast 4.gif")});
    ASSERT_EQ(notifications->shown.size(), 1);
    EXPECT_EQ(notifications->shown.front().first.kind(), NotificationType::Kind::recoveredScreencast);
    const std::optional<testing::ProbedMovie> recovered
        = testing::probeMovie(QDir(directories->library).filePath(QStringLiteral("Screen Cast 2.mp4")));
    ASSERT_TRUE(recovered);
    EXPECT_EQ(recovered->videoSize, QSize(320, 240));
    EXPECT_GE(recovered->durationSeconds, 1.0);
    EXPECT_LT(recovered->durationSeconds, 4.0);
    EXPECT_TRUE(log->errors().join(QLatin1Char('\n')).contains(QStringLiteral("Screen Cast 3.mp4.part")));
}

// A link named as a recording, finished or cut off, is no recording of
// Orvel's: what it leads to stays where it is, out of the library, and the
// link stays too, named for the log.
TEST_F(SceneFinishedRecordingTest, ALinkNamedAsARecordingIsLeftAlone)
{
    const QUrl movie = recordedMovie(QStringLiteral("Screen Cast 1.mp4"));
    const QTemporaryDir outside;
    const QString elsewhere = outside.filePath(QStringLiteral("movie.mp4"));
    ASSERT_TRUE(QFile::rename(movie.toLocalFile(), elsewhere));
    const QStringList links{QDir(internalFolder).filePath(QStringLiteral("Screen Cast 7.mp4")),
                            QDir(internalFolder).filePath(QStringLiteral("Screen Cast 8.mp4.part"))};
    for (const QString& link : links)
        ASSERT_TRUE(QFile::link(elsewhere, link));
    const std::atomic<bool> neverStopped = false;

    const LeftRecordingsRecovery::Outcome found = LeftRecordingsRecovery::findMovies(internalFolder, neverStopped);

    EXPECT_TRUE(found.movies.isEmpty()) << found.movies.join(u'\n').toStdString();
    EXPECT_EQ(found.linksLeftAlone, links);
    EXPECT_TRUE(found.problems.isEmpty()) << found.problems.join(u'\n').toStdString();
    for (const QString& link : links)
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(elsewhere));
}

// A left-over that holds no movie (a picture under a recording's name) is
// set aside with a notification once, kept for the user, and not tried again.
TEST_F(SceneFinishedRecordingTest, ALeftOverThatHoldsNoMovieIsSetAsideOnceWithANotification)
{
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString unreadable = QDir(internalFolder).filePath(QStringLiteral("Screen Cast 5.mp4.part"));
    ASSERT_TRUE(picture.save(unreadable, "PNG"));
    const QByteArray pictureBytes = testing::readFile(unreadable);

    LeftRecordingsRecovery::recoverInBackground();

    ASSERT_TRUE(testing::processEventsUntil([&] { return !notifications->shown.isEmpty(); }, std::chrono::seconds(30)))
        << log->errors().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(notifications->shown.size(), 1);
    const NotificationType& shown = notifications->shown.front().first;
    EXPECT_EQ(shown.kind(), NotificationType::Kind::recordingSetAside);
    const QStringList kept = testing::folderEntries(internalFolder);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept.front().startsWith(QStringLiteral("Screen Cast 5.mp4.part.corrupt-"))) << kept.front().toStdString();
    const QString keptPath = QDir(internalFolder).filePath(kept.front());
    EXPECT_EQ(testing::readFile(keptPath), pictureBytes);
    EXPECT_TRUE(shown.subtitle().value_or(QString()).contains(keptPath));
    EXPECT_TRUE(tests::libraryFiles(*directories).isEmpty());

    // The next start finds nothing left to try.
    const std::atomic<bool> neverStopped = false;
    const LeftRecordingsRecovery::Outcome next = LeftRecordingsRecovery::findMovies(internalFolder, neverStopped);
    EXPECT_TRUE(next.movies.isEmpty());
    EXPECT_TRUE(next.problems.isEmpty()) << next.problems.join(u'\n').toStdString();
    EXPECT_TRUE(next.setAside.isEmpty());
    EXPECT_EQ(testing::folderEntries(internalFolder), kept);
}

// Many left-overs at one start are told in one notification of each kind,
// which says how many, rather than one notification for each.
TEST_F(SceneFinishedRecordingTest, ManyLeftOversAreToldInOneNotificationOfEachKind)
{
    QStringList movies;
    for (int index = 1; index <= 3; ++index)
        movies << recordedMovie(QStringLiteral("Screen Cast %1.mp4").arg(index)).fileName();
    for (int index = 4; index <= 5; ++index) {
        testing::writeFile(QDir(internalFolder).filePath(QStringLiteral("Screen Cast %1.mp4.part").arg(index)),
                           QByteArray("no movie at all, only words"));
    }

    LeftRecordingsRecovery::recoverInBackground();

    ASSERT_TRUE(testing::processEventsUntil([&] { return notifications->shown.size() >= 2; }, std::chrono::seconds(30)))
        << log->errors().join(QLatin1Char('\n')).toStdString();
    testing::processEventsFor(std::chrono::milliseconds(200));
    EXPECT_EQ(tests::libraryFiles(*directories), movies);
    ASSERT_EQ(notifications->shown.size(), 2);
    const NotificationType& setAside = notifications->shown.at(0).first;
    EXPECT_EQ(setAside.kind(), NotificationType::Kind::recordingsSetAside);
    EXPECT_TRUE(setAside.subtitle().value_or(QString()).startsWith(QStringLiteral("2 recordings")));
    EXPECT_TRUE(setAside.subtitle().value_or(QString()).contains(internalFolder));
    const NotificationType& recovered = notifications->shown.at(1).first;
    EXPECT_EQ(recovered.kind(), NotificationType::Kind::recoveredScreencasts);
    EXPECT_TRUE(recovered.subtitle().value_or(QString()).startsWith(QStringLiteral("3 recordings")));
}

// A recording that an input's going away stopped had its movie finished: it
// goes into the library as a stopped one's does, also when the program ends,
// and the alert adds which input went away. When the movie could not be
// finished, the recovery at the next start has it and the alert says only
// the short text.
struct LostInputCase {
    const char* name;
    RecordingError error;
    const char* said;
};

class LostInputMovieTest : public SceneFinishedRecordingTest, public ::testing::WithParamInterface<LostInputCase> {
protected:
    void SetUp() override
    {
        SceneFinishedRecordingTest::SetUp();
        account->setSignedIn(false);
    }
};

TEST_P(LostInputMovieTest, GoesIntoTheLibraryAndTheAlertSaysWhichInputWentAway)
{
    const QUrl movie = recordedMovie(QStringLiteral("Screen Cast 1.mp4"));
    scene->finishedRecording().recordingWillWrite(movie.toLocalFile());

    scene->screencastSceneDidFail(GetParam().error);

    EXPECT_EQ(tests::libraryFiles(*directories), QStringList{movie.fileName()});
    EXPECT_FALSE(QFile::exists(movie.toLocalFile()));
    EXPECT_EQ(alerts->errors, QStringList{QStringLiteral("Device was disconnected\n\n")
                                          + Strings::text(QString::fromLatin1(GetParam().said))});
    EXPECT_TRUE(log->errors().join(u'\n').contains(GetParam().error.description));
}

TEST_P(LostInputMovieTest, GoesIntoTheLibraryWhenTheProgramEnds)
{
    const QUrl movie = recordedMovie(QStringLiteral("Screen Cast 1.mp4"));
    scene->finishedRecording().recordingWillWrite(movie.toLocalFile());
    bool ended = false;
    scene->finishedRecording().finishBeforeProgramEnds([&] { ended = true; });

    scene->screencastSceneDidFail(GetParam().error);

    EXPECT_TRUE(ended);
    EXPECT_EQ(tests::libraryFiles(*directories), QStringList{movie.fileName()});
    EXPECT_TRUE(alerts->errors.isEmpty());
}

TEST_P(LostInputMovieTest, NotFinishedIsLeftToTheNextStart)
{
    const QString unfinished = QDir(internalFolder).filePath(QStringLiteral("Screen Cast 1.mp4.part"));
    testing::writeFile(unfinished, QByteArray("fragments"));
    scene->finishedRecording().recordingWillWrite(QDir(internalFolder).filePath(QStringLiteral("Screen Cast 1.mp4")));

    scene->screencastSceneDidFail(GetParam().error);

    EXPECT_TRUE(tests::libraryFiles(*directories).isEmpty());
    EXPECT_TRUE(QFile::exists(unfinished));
    EXPECT_EQ(alerts->errors, QStringList{QStringLiteral("Device was disconnected")});
}

// A library that refuses the movie of a recording whose microphone went
// away: one alert says why the recording stopped, that the movie is kept and
// where, and nowhere that it is in the library.
TEST_F(SceneFinishedRecordingTest, ALostInputsMovieTheLibraryRefusesIsToldAsKeptInOneAlert)
{
    account->setSignedIn(false);
    const RecordingError lost = RecordingError::fromMicrophone(
        {MicrophoneError::Kind::vanished, QStringLiteral("mic2"), QStringLiteral("Connection terminated")});
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "a read-only library" : "a full library");
        alerts->errors.clear();
        const QUrl movie = recordedMovie(QStringLiteral("Screen Cast 1.mp4"));
        scene->finishedRecording().recordingWillWrite(movie.toLocalFile());
        const testing::SmallFileSystem libraryDisk(directories->library, 64);
        if (!libraryDisk.isMounted())
            GTEST_SKIP() << libraryDisk.refusal().toStdString();
        if (readOnly)
            libraryDisk.makeReadOnly();
        else
            libraryDisk.fill();

        scene->screencastSceneDidFail(lost);

        ASSERT_EQ(alerts->errors.size(), 1) << alerts->errors.join(u'\n').toStdString();
        const QString alert = alerts->errors.front();
        EXPECT_TRUE(alert.startsWith(QStringLiteral("Device was disconnected\n\n")
                                     + Strings::text(QStringLiteral("recording_stopped_microphone_gone"))))
            << alert.toStdString();
        EXPECT_TRUE(alert.contains(movie.toLocalFile())) << alert.toStdString();
        EXPECT_FALSE(alert.contains(QStringLiteral("is in the library"))) << alert.toStdString();
        EXPECT_TRUE(QFile::exists(movie.toLocalFile()));
        EXPECT_FALSE(testing::folderEntries(directories->library).contains(movie.fileName()));
        QFile::remove(movie.toLocalFile());
    }
}

INSTANTIATE_TEST_SUITE_P(
    SceneFinishedRecording, LostInputMovieTest,
    ::testing::Values(
        LostInputCase{"microphone",
                      RecordingError::fromMicrophone({MicrophoneError::Kind::vanished, QStringLiteral("mic2"),
                                                      QStringLiteral("Connection terminated")}),
                      "recording_stopped_microphone_lost"},
        LostInputCase{"screen",
                      RecordingError::fromScreenRecording({ScreenRecordingError::Kind::geometryChanged}),
                      "recording_stopped_screen_lost"}),
    [](const ::testing::TestParamInfo<LostInputCase>& testCase) { return std::string(testCase.param.name); });

// A recorder's failure is shown in the short text of its code; a failure of
// the system around it with its description and its own code.
struct RecordingErrorCase {
    const char* name;
    RecordingError error;
    const char* shown;
};

class RecordingErrorAlertTest : public SceneFinishedRecordingTest,
                                public ::testing::WithParamInterface<RecordingErrorCase> {};

TEST_P(RecordingErrorAlertTest, ShowsOneAlertAndLogsTheError)
{
    scene->screencastSceneDidFail(GetParam().error);

    EXPECT_EQ(alerts->errors, QStringList{QString::fromUtf8(GetParam().shown)});
    EXPECT_EQ(log->errors().size(), 1);
    EXPECT_TRUE(log->errors().value(0).contains(GetParam().error.description));
}

INSTANTIATE_TEST_SUITE_P(
    SceneFinishedRecording, RecordingErrorAlertTest,
    ::testing::Values(
        RecordingErrorCase{"diskFull", {RecordingErrorCode::diskFull, QStringLiteral("No space left on device")},
                           "Dis full"},
        RecordingErrorCase{"recorderWithoutCode", RecordingError::cantGetScreenId(), "Can't get screen id"},
        RecordingErrorCase{"system", RecordingError::system(28, QStringLiteral("No space left on device")),
                           "No space left on device. Error code: 28"}),
    [](const ::testing::TestParamInfo<RecordingErrorCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace orvel
