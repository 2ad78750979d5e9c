/*
 * Runs ShareStatesManager against a states file in a temporary folder and checks three things: the
 * states it reads back, the file it writes, and the changes its delegate hears. A test that needs
 * stored content puts it at statesFile() before it makes the manager, since reading belongs to the
 * start. Results on disk are awaited through fileHolds(), which keeps the event loop turning, so
 * no test relies on the write being done when setState() returns. The fixture registers its
 * recording log in the shared ServiceContainer before any manager exists, and tests that judge the
 * log round by round register a fresh one for each round.
 */
#include "app/sharing/ShareStatesManager.h"

#include "app/testing/RecordingLog.h"

#include "OrvelShared/foundation/captures/Screenshot.h"
#include "Platform/testing/DamagedFiles.h"
#include "Platform/testing/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using namespace std::chrono_literals;

// Hears every change, as the capture store does.
class ChangeLog final : public ShareStatesDelegate {
public:
    void stateDidChange(const std::shared_ptr<ScreenCapture>& capture, ShareState state) override
    {
        // The lock covers the appends only. The test reads lines without it, after the calls that
        // fill it have returned.
        std::lock_guard lock(m_mutex);
        lines.append(capture->fileURL().fileName() + QLatin1Char(' ') + rawValue(state));
    }
    void progressDidChange(const std::shared_ptr<ScreenCapture>& capture, qint64 totalBytes, double fraction) override
    {
        std::lock_guard lock(m_mutex);
        // The fraction comes before the total, the reverse of the parameters: 400 bytes at 0.25
        // give "shot.png 0.25 of 400". The name is filled in first, so a name holding a marker
        // such as %2 would be altered by the later arg() calls.
        lines.append(QStringLiteral("%1 %2 of %3").arg(capture->fileURL().fileName()).arg(fraction).arg(totalBytes));
    }
    QStringList lines;

private:
    std::mutex m_mutex;
};

class ShareStatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without a folder.
        ASSERT_TRUE(m_folder.isValid());
        // Empties the container first, as it is shared by the whole process and may still hold
        // another test's services.
        ServiceContainer::shared().removeAll();
        ServiceContainer::shared().registerInstance<LogService>(QStringLiteral("logService"), m_log);
    }
    void TearDown() override { ServiceContainer::shared().removeAll(); }

    QString statesFile() const { return m_folder.filePath(QStringLiteral("share_states.json")); }
    QString pathOf(const QString& name) const { return m_folder.filePath(name); }
    // Makes a new object on each call. A state set through one object and read through another is
    // therefore found by the file's location, not by the object's identity.
    std::shared_ptr<ScreenCapture> capture(const QString& name) const
    {
        return std::make_shared<Screenshot>(QUrl::fromLocalFile(pathOf(name)));
    }

    // Replaces whatever the file held, since WriteOnly truncates. The content is flushed when the
    // QFile closes at the end of the scope, so a manager made afterwards reads all of it. A failed
    // open ends this helper only; the calling test goes on.
    void writeStatesFile(const QByteArray& content) const
    {
        QFile file(statesFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Gives empty bytes when the file cannot be opened, which fileHolds() takes as "not yet" and
    // not as an empty array.
    QByteArray statesFileContent() const
    {
        QFile file(statesFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Waits until the file holds the states, by path.
    bool fileHolds(const QJsonArray& expected) const
    {
        return testing::processEventsUntil(
            [&] {
                // Read afresh on each try. Content that is missing or half written does not parse
                // to an array, so the wait simply goes on.
                const QJsonDocument document = QJsonDocument::fromJson(statesFileContent());
                // Equal sizes, together with every expected record being found, make the order of
                // records irrelevant. This needs an expected list without duplicates.
                if (!document.isArray() || document.array().size() != expected.size())
                    return false;
                for (const QJsonValue& record : expected) {
                    if (!document.array().contains(record))
                        return false;
                }
                return true;
            },
            5s);
    }
    // The id is the full path in the temporary folder, not the bare name.
    QJsonObject record(const QString& name, const char* state) const
    {
        return {{QStringLiteral("id"), pathOf(name)}, {QStringLiteral("state"), QLatin1String(state)}};
    }

    QTemporaryDir m_folder;
    std::shared_ptr<testing::RecordingLog> m_log = std::make_shared<testing::RecordingLog>();
};

TEST_F(ShareStatesTest, TheFileIsACompactArrayOfPathsAndStatesAndUnfinishedUploadsReadBackAsError)
{
    // No upload outlives the run that started it, so the two unfinished states come back as error
    // and the other five as they were stored. Each stored name also names its capture's file, as
    // in "uploading.png".
    const struct {
        const char* stored;
        ShareState read;
    } cases[] = {
        {"preparingForUploading", ShareState::error}, {"uploading", ShareState::error},
        {"error", ShareState::error},                 {"uploaded", ShareState::uploaded},
        {"cancelled", ShareState::cancelled},         {"notUploaded", ShareState::notUploaded},
        {"unknown", ShareState::unknown},
    };
    QJsonArray stored;
    for (const auto& testCase : cases)
        stored.append(record(QLatin1String(testCase.stored) + QStringLiteral(".png"), testCase.stored));
    // toJson() indents by default, so this file starts with spaces and line breaks. The
    // compactness checks at the end can pass only once the manager has written it anew.
    writeStatesFile(QJsonDocument(stored).toJson());

    ShareStatesManager states(statesFile());
    for (const auto& testCase : cases)
        EXPECT_EQ(states.state(*capture(QLatin1String(testCase.stored) + QStringLiteral(".png"))), testCase.read)
            << testCase.stored;
    // A path the file does not list reads the same as one stored as "unknown".
    EXPECT_EQ(states.state(*capture(QStringLiteral("never.png"))), ShareState::unknown);

    // A single change writes the whole array again, eight records here, with the converted states
    // in it: "uploading.png" is now stored as error.
    states.setState(ShareState::uploaded, capture(QStringLiteral("new.png")));
    QJsonArray expected;
    for (const auto& testCase : cases)
        expected.append(record(QLatin1String(testCase.stored) + QStringLiteral(".png"), rawValue(testCase.read).toLatin1().constData()));
    expected.append(record(QStringLiteral("new.png"), "uploaded"));
    ASSERT_TRUE(fileHolds(expected)) << statesFileContent().constData();
    // Searches the paths too, so neither the temporary folder nor the file names may contain a
    // space.
    EXPECT_FALSE(statesFileContent().contains(' ')) << "compact JSON";
    EXPECT_FALSE(statesFileContent().contains('\n')) << "compact JSON";
}

TEST_F(ShareStatesTest, AMissingFileIsStartedAsAnEmptyArray)
{
    ShareStatesManager states(statesFile());
    EXPECT_TRUE(fileHolds({}));
    // The exact bytes are compared because fileHolds() parses the content and would accept an
    // empty array with blanks in it as well.
    EXPECT_EQ(statesFileContent(), "[]");
}

TEST_F(ShareStatesTest, ABrokenFileIsSetAsideAndANewEmptyOneStarted)
{
    // In turn: text cut off inside a string, a state that does not exist, a record without a
    // state, and an object where the array belongs. In the second, the record of /a.png is good by
    // itself, yet it must read as unknown: one bad record rejects the whole file.
    const QByteArray broken[] = {
        "[{\"id\":\"/a.png\",\"state\":\"upl",
        "[{\"id\":\"/a.png\",\"state\":\"uploaded\"},{\"id\":\"/b.png\",\"state\":\"shared\"}]",
        "[{\"id\":\"/a.png\"}]",
        "{\"id\":\"/a.png\",\"state\":\"uploaded\"}",
    };
    for (const QByteArray& content : broken) {
        // Clears the copies of earlier rounds, so that the list compared below can hold this
        // round's content only.
        for (const QString& aside : QDir(m_folder.path()).entryList({QStringLiteral("*.corrupt*")}))
            QFile::remove(m_folder.filePath(aside));
        writeStatesFile(content);
        // With the log of an earlier round, the search for the message would succeed even if this
        // round wrote none.
        m_log = std::make_shared<testing::RecordingLog>();
        ServiceContainer::shared().registerInstance<LogService>(QStringLiteral("logService"), m_log);

        ShareStatesManager states(statesFile());

        // Built directly because capture() would place the name in the temporary folder, while the
        // broken records name /a.png at the root.
        EXPECT_EQ(states.state(*std::make_shared<Screenshot>(QUrl::fromLocalFile(QStringLiteral("/a.png")))), ShareState::unknown);
        // The copy set aside must match the broken content byte for byte.
        EXPECT_EQ(testing::asideCopies(statesFile()), QList<QByteArray>{content}) << content.constData();
        EXPECT_TRUE(m_log->lines().contains(QStringLiteral("States file is incorrect. Trying delete it and save a new one...")));
        EXPECT_TRUE(fileHolds({})) << content.constData();
    }
}

// A pipe in the file's place would hold the start for ever, a link to
// /dev/zero would fill the memory: neither is read or written over, and the
// states live in memory.
TEST_F(ShareStatesTest, AFileThatIsNoFileIsLeftAloneAndSaidOnce)
{
    for (const testing::NotAFile& kind : testing::notAFileKinds()) {
        SCOPED_TRACE(kind.name);
        // The order matters: remove() deletes a link itself, so the recursive removal after it
        // cannot follow a link into its target. That second step is for a directory, which
        // remove() does not delete.
        QFile::remove(statesFile());
        QDir(statesFile()).removeRecursively();
        kind.make(statesFile());
        const QFileInfo before(statesFile());
        m_log = std::make_shared<testing::RecordingLog>();
        ServiceContainer::shared().registerInstance<LogService>(QStringLiteral("logService"), m_log);
        {
            // The scope ends the manager before the log is counted, so anything it reports on a
            // change or at its end is counted too.
            ShareStatesManager states(statesFile());
            states.setState(ShareState::uploaded, capture(QStringLiteral("a.png")));
            EXPECT_EQ(states.state(*capture(QStringLiteral("a.png"))), ShareState::uploaded);
        }
        EXPECT_EQ(m_log->errors().filter(QStringLiteral("cannot be read")).size(), 1) << qPrintable(m_log->errors().join('\n'));
        const QFileInfo after(statesFile());
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_FALSE(after.isFile());
        // Unlike broken content, what stands here is not copied aside.
        EXPECT_TRUE(testing::asideCopies(statesFile()).isEmpty());
    }
}

TEST_F(ShareStatesTest, ProgressLastsWhileTheCaptureUploadsAndTheDelegateHearsEveryChange)
{
    // No states file is given, as this test concerns only the progress and the delegate.
    ShareStatesManager states(std::nullopt);
    // The local pointer keeps the delegate alive up to the last check, however the manager refers
    // to it.
    const auto delegate = std::make_shared<ChangeLog>();
    states.setDelegate(delegate);
    const std::shared_ptr<ScreenCapture> shot = capture(QStringLiteral("shot.png"));
    EXPECT_EQ(states.progress(*shot), std::nullopt);

    states.setState(ShareState::uploading, shot);
    states.setProgress(shot, 400, 0.25);
    // The outer parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(states.progress(*shot), (ProgressModel{400, 0.25}));
    // Setting uploading again must not reset the progress; leaving that state, as below, drops it.
    states.setState(ShareState::uploading, shot);
    EXPECT_EQ(states.progress(*shot), (ProgressModel{400, 0.25}));
    states.setState(ShareState::uploaded, shot);
    EXPECT_EQ(states.progress(*shot), std::nullopt);

    // The repeated uploading is reported again although nothing changed, and dropping the progress
    // adds no line of its own.
    EXPECT_EQ(delegate->lines, QStringList({QStringLiteral("shot.png uploading"), QStringLiteral("shot.png 0.25 of 400"),
                                            QStringLiteral("shot.png uploading"), QStringLiteral("shot.png uploaded")}));
}

// A file that comes back at a removed capture's path holds other content, so
// its link would be another.
TEST_F(ShareStatesTest, AForgottenCaptureStartsUnknownAndLeavesTheFile)
{
    ShareStatesManager states(statesFile());
    states.setState(ShareState::uploaded, capture(QStringLiteral("gone.png")));
    states.setState(ShareState::uploaded, capture(QStringLiteral("kept.png")));

    // Takes URLs and not captures, so a caller needs only the path of what was removed.
    states.forgetCaptures({QUrl::fromLocalFile(pathOf(QStringLiteral("gone.png")))});

    EXPECT_EQ(states.state(*capture(QStringLiteral("gone.png"))), ShareState::unknown);
    EXPECT_EQ(states.state(*capture(QStringLiteral("kept.png"))), ShareState::uploaded);
    EXPECT_TRUE(fileHolds({record(QStringLiteral("kept.png"), "uploaded")})) << statesFileContent().constData();
}

TEST_F(ShareStatesTest, TheLastWriteHoldsTheLastOfManyQuickChanges)
{
    ShareStatesManager states(statesFile());
    const std::shared_ptr<ScreenCapture> shot = capture(QStringLiteral("shot.png"));
    // Makes 100 changes in a row. The final state differs from both used here, so the content of
    // an earlier write cannot pass for the last one.
    for (int round = 0; round < 50; ++round) {
        states.setState(ShareState::uploading, shot);
        states.setState(ShareState::error, shot);
    }
    states.setState(ShareState::uploaded, shot);
    EXPECT_TRUE(fileHolds({record(QStringLiteral("shot.png"), "uploaded")})) << statesFileContent().constData();
}

} // namespace
} // namespace orvel
