/*
 * Drives a ScreencastScene through starts, stops, pauses and failures, with a fake recorder below
 * it and recording listeners above it. The recorder, the event handlers and the output all append
 * lines to one shared journal, so a test compares one list and thereby checks both content and
 * order across the three. Replies from the recorder are queued on the main queue, which is why a
 * test calls the scene, lets the event loop run through settle(), and then reads the journal.
 * Tests clear the journal after the start when they care about what follows.
 */
#include "app/recording/ScreencastScene.h"

#include "Platform/dispatch/MainQueue.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/ScopedEnvironmentVariable.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace orvel;
using namespace std::chrono_literals;

namespace {

using Journal = std::vector<std::string>;

std::string text(const QString& value)
{
    return value.toStdString();
}

// A recorder that records nothing: it answers each call one turn later, as
// a real one does, and writes what it was asked into the journal.
class FakeRecorder final : public AnyScreenRecorder {
public:
    // Copied into the recorder when it is made, so a test must set its wishes before start();
    // later changes reach the next recorder.
    struct Behaviour {
        std::optional<RecordingError> startFailure;
        // Chooses the route of a start failure: false hands the error to the completion, true
        // hands it to the delegate and then completes without an error. It has no effect unless
        // startFailure is set.
        bool failureThroughDelegate = false;
        // When false, the start completes without error but the state stays notRecording and the
        // delegate hears nothing.
        bool reportsStart = true;
        RecordingResult finish = RecordingResult::success(QStringLiteral("/tmp/Screen Cast.mp4"));
    };

    FakeRecorder(Journal& journal, Behaviour behaviour, QRectF rectangle)
        : m_journal(journal), m_behaviour(std::move(behaviour)), m_rectangle(rectangle)
    {
    }

    void setDelegate(ScreenRecorderDelegate* delegate) override { m_delegate = delegate; }
    ScreenRecorderState state() const override { return m_state; }
    QRectF selectionRectangle() const override { return m_rectangle; }
    QScreen* screen() const override { return QGuiApplication::primaryScreen(); }
    bool isRecording() const override { return m_state == ScreenRecorderState::recording; }

    void start(StartCompletion completion) override
    {
        m_journal.push_back("recorder start");
        later([this, completion] {
            // The two failure routes exclude each other, so the error is delivered once whichever
            // is taken. Both still call the completion, because the caller of start() is waiting
            // for it.
            if (m_behaviour.startFailure) {
                m_state = ScreenRecorderState::error;
                if (m_behaviour.failureThroughDelegate) {
                    m_delegate->screenRecorderDidFailToStart(*this, *m_behaviour.startFailure);
                    completion(std::nullopt);
                } else {
                    completion(m_behaviour.startFailure);
                }
                return;
            }
            // The completion runs while the state is still notRecording; the state changes to
            // recording just before the delegate hears of the start. The scene therefore meets a
            // moment when the recorder has started but does not record yet.
            completion(std::nullopt);
            if (m_behaviour.reportsStart) {
                m_state = ScreenRecorderState::recording;
                m_delegate->screenRecorderDidStart(*this);
            }
        });
    }

    void stop() override
    {
        m_journal.push_back("recorder stop");
        later([this] {
            // The state changes before the delegate is told, so a delegate that reads state()
            // inside the callback sees the new value. A failed result leaves the recorder in the
            // error state.
            m_state = m_behaviour.finish ? ScreenRecorderState::notRecording : ScreenRecorderState::error;
            m_delegate->screenRecorderDidFinish(*this, m_behaviour.finish);
        });
    }

    // Unlike stop(), this reports through its completion and yields no result, so no finish
    // reaches the delegate.
    void abort(std::function<void()> completion) override
    {
        m_journal.push_back("recorder abort");
        later([this, completion] {
            m_state = ScreenRecorderState::notRecording;
            completion();
        });
    }

    // The state stays recording during a pause; the delegate call is the sole sign of it, and
    // resume() works the same way.
    void pause() override
    {
        m_journal.push_back("recorder pause");
        later([this] { m_delegate->screenRecorderDidPause(*this); });
    }

    void resume() override
    {
        m_journal.push_back("recorder resume");
        later([this] { m_delegate->screenRecorderDidResume(*this); });
    }

    // The capture broke down on its own.
    void stopByItself(const RecordingError& error) { m_delegate->screenRecorderDidStop(*this, error); }

private:
    // Queues the work on the main queue and drops it if the recorder has been destroyed by then.
    // The lambdas passed in capture a raw this, so the weak pointer has to be checked before they
    // run.
    void later(std::function<void()> work)
    {
        MainQueue::async([alive = std::weak_ptr<bool>(m_alive), work = std::move(work)] {
            if (!alive.expired())
                work();
        });
    }

    Journal& m_journal;
    Behaviour m_behaviour;
    QRectF m_rectangle;
    // Not owned, and used without a null check by the queued replies, so setDelegate() must come
    // before start().
    ScreenRecorderDelegate* m_delegate = nullptr;
    ScreenRecorderState m_state = ScreenRecorderState::notRecording;
    // The sole strong reference; it dies with the recorder, which makes every weak copy held by
    // queued work expire.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Prefixes each event with the handler's name, so the journal shows which handler heard it and in
// what order the handlers were called.
class JournalHandler final : public QObject, public ScreencastEventsHandler {
public:
    JournalHandler(Journal& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}

    void screencastWillStart(const QRectF& rect) override
    {
        // Notes y and height but not x or width, since y is the value that depends on which corner
        // the origin is in.
        note("will start " + std::to_string(int(rect.y())) + " " + std::to_string(int(rect.height())));
    }
    void screencastDidFailToStart(const ErrorValue& error) override { note("did fail to start: " + text(error.description)); }
    void screencastDidStart() override { note("did start"); }
    void screencastWillStop() override { note("will stop"); }
    // A failed finish reaches this too, with no movie.
    void screencastDidFinish(const QUrl& url, bool skipUpload) override
    {
        // The local path is noted rather than the URL text, so a space in the file name stays a
        // space. An empty URL leaves nothing between "did finish " and the suffix.
        note("did finish " + text(url.toLocalFile()) + (skipUpload ? " (no upload)" : ""));
    }
    void screencastDidPause() override { note("did pause"); }
    void screencastDidResume() override { note("did resume"); }
    void screencastDidStop(const std::optional<ErrorValue>& error) override
    {
        note("did stop: " + (error ? text(error->description) : std::string("-")));
    }

private:
    void note(const std::string& event) { m_journal.push_back(m_name + " " + event); }

    Journal& m_journal;
    std::string m_name;
};

// Writes the code next to the description derived from the error, while the handlers note the
// description they were given. The two texts can differ for the same failure.
class JournalOutput final : public QObject, public ScreencastSceneOutput {
public:
    explicit JournalOutput(Journal& journal) : m_journal(journal) {}

    void screencastSceneDidFinish(const QString& moviePath, QScreen* screen) override
    {
        m_journal.push_back("output movie " + text(moviePath) + (screen ? " on a screen" : ""));
    }
    void screencastSceneDidFail(const RecordingError& error) override
    {
        m_journal.push_back("output failure " + std::to_string(error.code) + " " + text(recordingErrorDescription(error)));
    }

private:
    Journal& m_journal;
};

const RecordingError lostDisplay {RecordingErrorCode::screenCaptureFailed, QStringLiteral("the display went away")};

class ScreencastSceneTest : public ::testing::Test {
protected:
    ScreencastSceneTest() { scene->setOutput(&output); }

    // Builds an assembler whose two factories produce fake recorders and note which one was asked.
    // They capture the fixture and read creationFailure and behaviour when a recorder is created,
    // not when the assembler is built, so a test can still change both after the fixture has made
    // its scene.
    ScreenRecordingManagerAssembler assembler(RecorderKind kind)
    {
        return ScreenRecordingManagerAssembler(kind,
            [this](const ModernScreenRecorderInput& input, bool, MouseHighligtherView*,
                ScreenRecordingManagerAssembler::RecorderCreated created) {
                journal.push_back("create stream recorder");
                using Created = Result<std::unique_ptr<AnyScreenRecorder>, RecordingError>;
                // The stream factory answers through a callback and can therefore report a
                // failure; the x11grab one returns its recorder directly and has no such path.
                if (creationFailure)
                    created(Created::failure(*creationFailure));
                else
                    created(Created::success(makeRecorder(input.selectionRectangle)));
            },
            [this](const RecordingOptions& options) {
                journal.push_back("create x11grab recorder");
                // This recorder takes the rectangle measured from the bottom left, so its y stays
                // 200 where the stream recorder's is 480.
                return makeRecorder(options.selectionRectangle.bottomLeftOrigin);
            });
    }

    std::unique_ptr<AnyScreenRecorder> makeRecorder(const QRectF& rectangle)
    {
        auto made = std::make_unique<FakeRecorder>(journal, behaviour, rectangle);
        // Keeps a plain pointer for the test while ownership goes to the caller, so it is valid
        // only as long as that recorder lives.
        recorder = made.get();
        return made;
    }

    static RecordingOptions options()
    {
        RecordingOptions chosen;
        chosen.destinationPath = QStringLiteral("/tmp/Screen Cast.mp4");
        chosen.screen = QGuiApplication::primaryScreen();
        // With a height of 1080, the bottom-left y of 200 and the height of 400 give a top-left y
        // of 1080 - 200 - 400 = 480, the number in the expected "will start" entries.
        chosen.selectionRectangle = RecordingRect::fromBottomLeft(QRectF(100, 200, 300, 400), 1080);
        return chosen;
    }

    void start()
    {
        scene->start(options(), {&first, second.get()}, nullptr);
        settle();
    }

    // Runs the event loop for a fixed time rather than one turn, because a reply can queue further
    // work, as a stop does before its finish arrives.
    static void settle() { orvel::testing::processEventsFor(50ms); }

    Journal journal;
    FakeRecorder::Behaviour behaviour;
    std::optional<RecordingError> creationFailure;
    FakeRecorder* recorder = nullptr;
    JournalHandler first {journal, "first"};
    // Held by pointer so that a test can destroy this handler in the middle of a recording.
    std::unique_ptr<JournalHandler> second = std::make_unique<JournalHandler>(journal, "second");
    JournalOutput output {journal};
    // Declared last, so it is built after and destroyed before the journal, handlers and output it
    // refers to.
    std::unique_ptr<ScreencastScene> scene = std::make_unique<ScreencastScene>(assembler(RecorderKind::stream));
};

TEST_F(ScreencastSceneTest, AFailingStartIsAnnouncedThenFailsOnceForEveryHandlerAndOnceForTheOutput)
{
    // Both routes must give the same journal, with a single failure per listener. The second pass
    // reuses the scene, so it also shows that a failed start leaves it able to create a recorder
    // and start again.
    for (const bool throughDelegate : {false, true}) {
        SCOPED_TRACE(throughDelegate ? "reported to the delegate" : "returned from the start");
        journal.clear();
        behaviour.startFailure = RecordingError {RecordingErrorCode::deviceBusy, QStringLiteral("busy")};
        behaviour.failureThroughDelegate = throughDelegate;
        start();

        const Journal expected {"create stream recorder", "first will start 480 400", "second will start 480 400",
            "recorder start", "first did fail to start: busy", "second did fail to start: busy",
            "output failure -11804 Device already used by another session"};
        EXPECT_EQ(journal, expected);
        EXPECT_EQ(scene->recordingState(), ScreenRecorderState::notRecording);
    }
}

TEST_F(ScreencastSceneTest, ARecorderThatCannotBeMadeFailsTheStartWithoutAnnouncingIt)
{
    creationFailure = RecordingError::displayNotShareable(7);
    start();

    // No "will start" and no "recorder start" appear: the announcement comes after the recorder
    // has been made, so handlers can hear of a failure without a start before it.
    const Journal expected {"create stream recorder",
        "first did fail to start: Can't find display with ID 7 in sharable content",
        "second did fail to start: Can't find display with ID 7 in sharable content",
        "output failure 0 Can't find display with ID 7 in sharable content"};
    EXPECT_EQ(journal, expected);
}

TEST_F(ScreencastSceneTest, ARecordingStoppedAndFinishedHandsTheMovieToTheOutput)
{
    start();
    EXPECT_EQ(scene->recordingState(), ScreenRecorderState::recording);
    journal.clear();

    scene->stop();
    EXPECT_TRUE(journal.empty()) << "the stop waits for the next turn";
    settle();

    const Journal expected {"first will stop", "second will stop", "recorder stop",
        "first did finish /tmp/Screen Cast.mp4", "second did finish /tmp/Screen Cast.mp4",
        "output movie /tmp/Screen Cast.mp4 on a screen"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(scene->recordingState(), ScreenRecorderState::notRecording);
}

// A start while the stopped recording still finishes its movie is ignored:
// the movie reaches that recording's handlers and the output, and once it
// has, the next start records.
TEST_F(ScreencastSceneTest, AStartWhileTheMovieIsFinishedLeavesThatRecordingItsMovie)
{
    start();
    journal.clear();
    JournalHandler next {journal, "next"};
    scene->stop();
    // Once the stop has reached the recorder, before its finish comes back.
    MainQueue::async([&] {
        EXPECT_TRUE(scene->isUnderway());
        scene->start(options(), {&next}, nullptr);
    });
    settle();

    const Journal finished {"first will stop", "second will stop", "recorder stop",
        "first did finish /tmp/Screen Cast.mp4", "second did finish /tmp/Screen Cast.mp4",
        "output movie /tmp/Screen Cast.mp4 on a screen"};
    EXPECT_EQ(journal, finished);
    EXPECT_FALSE(scene->isUnderway());

    journal.clear();
    scene->start(options(), {&next}, nullptr);
    settle();
    EXPECT_EQ(journal, (Journal {"create stream recorder", "next will start 480 400", "recorder start", "next did start"}));
}

TEST_F(ScreencastSceneTest, AFinishWithNothingRecordedEndsAsThatErrorNeverAsAMovie)
{
    behaviour.finish = RecordingResult::failure(RecordingError::fromMovieWriter({MovieWriterError::Kind::nothingRecorded, {}}));
    start();
    journal.clear();
    scene->stop();
    settle();

    // The double space comes from the empty path of a finish without a movie. The scene ends as
    // notRecording although the fake recorder itself is left in the error state.
    const Journal expected {"first will stop", "second will stop", "recorder stop", "first did finish  (no upload)",
        "second did finish  (no upload)", "output failure -11805 Nothing has been recorded. Please try again"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(scene->recordingState(), ScreenRecorderState::notRecording);
}

TEST_F(ScreencastSceneTest, ACaptureThatStopsByItselfIsAbortedThenReportedAsStoppedNeverAsFinished)
{
    start();
    journal.clear();
    recorder->stopByItself(lostDisplay);
    EXPECT_TRUE(journal.empty()) << "the abort waits for the next turn";
    settle();

    // The handlers get the error's own message, the output entry the general text for its code.
    // Both follow the abort, and no finish or movie is noted.
    const Journal expected {"first will stop", "second will stop", "recorder abort",
        "first did stop: the display went away", "second did stop: the display went away",
        "output failure -11844 Screen capture failed"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(scene->recordingState(), ScreenRecorderState::notRecording);
}

TEST_F(ScreencastSceneTest, StopPauseAndResumeWithNothingToActOnSendNothing)
{
    // First there is no recorder at all; further down there is one that has started without
    // reporting it, and a stop must not reach that one either.
    scene->stop();
    scene->pause();
    scene->resume();
    settle();
    EXPECT_TRUE(journal.empty());

    behaviour.reportsStart = false; // started, but not recording yet
    start();
    journal.clear();
    scene->stop();
    settle();
    EXPECT_TRUE(journal.empty());
}

TEST_F(ScreencastSceneTest, PausesAndResumesTheRecorderAndPassesItsReportsOn)
{
    start();
    journal.clear();
    scene->pause();
    settle();
    scene->resume();
    settle();

    const Journal expected {"recorder pause", "first did pause", "second did pause", "recorder resume",
        "first did resume", "second did resume"};
    EXPECT_EQ(journal, expected);
}

TEST_F(ScreencastSceneTest, AHandlerThatIsGoneHearsNothingMoreAndTheOthersStillDo)
{
    start();
    journal.clear();
    second.reset();
    scene->stop();
    settle();

    const Journal expected {"first will stop", "recorder stop", "first did finish /tmp/Screen Cast.mp4",
        "output movie /tmp/Screen Cast.mp4 on a screen"};
    EXPECT_EQ(journal, expected);
}

// The expected y tells the origins apart: 480 from the top left for stream, 200 from the bottom
// left for x11grab. The last row shows that the name is matched with its case, so "X11GRAB" falls
// back to stream.
TEST_F(ScreencastSceneTest, TheRecorderIsChosenByItsNameAndEachGetsTheRectangleItsOriginNeeds)
{
    const struct {
        const char* name;
        RecorderKind kind;
        const char* created;
        const char* willStart;
    } cases[] = {
        {"", RecorderKind::stream, "create stream recorder", "first will start 480 400"},
        {"stream", RecorderKind::stream, "create stream recorder", "first will start 480 400"},
        {"x11grab", RecorderKind::x11grab, "create x11grab recorder", "first will start 200 400"},
        {"X11GRAB", RecorderKind::stream, "create stream recorder", "first will start 480 400"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const orvel::testing::ScopedEnvironmentVariable choice("ORVEL_RECORDER", row.name);
        EXPECT_EQ(recorderKindFromEnvironment(), row.kind);

        journal.clear();
        // The new scene gets no output, which is enough here because the checks look at the first
        // two entries, written before recording begins.
        scene = std::make_unique<ScreencastScene>(assembler(recorderKindFromEnvironment()));
        start();
        ASSERT_GE(journal.size(), 2u);
        EXPECT_EQ(journal[0], row.created);
        EXPECT_EQ(journal[1], row.willStart);
    }
}

TEST_F(ScreencastSceneTest, TheOverlayMarksTheClicksOfAnX11grabRecordingWhenAskedTo)
{
    struct Highlighter final : MouseHighligtherView {
        // Optional, so that being told false differs from never being told: an empty value equals
        // neither expectation.
        std::optional<bool> need;
        void setNeedHighlightMouseDuringRecording(bool value) override { need = value; }
    };
    for (const bool highlight : {true, false}) {
        SCOPED_TRACE(highlight);
        Highlighter highlighter;
        RecordingOptions options;
        options.screen = QGuiApplication::primaryScreen();
        options.highlightMouseClicks = highlight;
        bool assembled = false;
        assembler(RecorderKind::x11grab).assemble(options, &highlighter, [&assembled](auto) { assembled = true; });
        // Checked without settle(), so the assembler has to call back before assemble() returns
        // for this kind.
        EXPECT_TRUE(assembled);
        EXPECT_EQ(highlighter.need, highlight);
    }
}

} // namespace
