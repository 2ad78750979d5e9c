/*
 * Checks the settings store UserDefaults: values and their kinds across a restart, damaged or
 * unreadable files, failing writes, change signals and writing at the program's end. The fixture's
 * tests use a file in a temporary folder, and several open a second store on the same path to see
 * what reached the disk. The tests of the process-wide standard() store that concern the program's
 * end run a disabled test in a child process and judge it from outside. The last tests cover
 * StoredValue, which reads a stored QVariant as the asked type or gives nothing.
 */
#include "Platform/defaults/UserDefaults.h"
#include "Platform/testing/AfterTheStatics.h"
#include "Platform/testing/ChildTest.h"
#include "Platform/testing/DamagedFiles.h"
#include "Platform/testing/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::testing;

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    // Neither config nor orvel exists at first, so a test that writes also relies on the store
    // making the folders.
    QString path() const { return folder.filePath(QStringLiteral("config/orvel/settings.json")); }
};

} // namespace

TEST_F(UserDefaultsTest, EveryKindOfValueSurvivesARestartWithItsKind)
{
    // The 250 milliseconds make the comparison fail if the stored date is cut to whole seconds.
    const QDateTime date = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 250), Qt::UTC);
    const QVariantMap selection{{QStringLiteral("x"), 10}, {QStringLiteral("width"), 12.5}};
    {
        // The block ends this store before the next one opens, so the values read below come from
        // the file. Nothing calls synchronize(): the destructor has to write what is pending.
        UserDefaults defaults(path());
        defaults.setValue(QStringLiteral("flag"), true);
        defaults.setValue(QStringLiteral("count"), 16);
        defaults.setValue(QStringLiteral("quality"), 0.5);
        defaults.setValue(QStringLiteral("name"), QStringLiteral("Helvetica Neue"));
        defaults.setValue(QStringLiteral("firstSeen"), date);
        // The length is given because the first byte is zero, at which a plain C string would end.
        // 0xff is not valid in UTF-8 either, so the bytes cannot be kept as plain text.
        defaults.setValue(QStringLiteral("blob"), QByteArray("\x00\x01\xff", 3));
        defaults.setValue(QStringLiteral("latestSelection"), selection);
        defaults.setValue(QStringLiteral("languages"), QStringList{QStringLiteral("eng"), QStringLiteral("deu")});
    }
    UserDefaults reopened(path());
    EXPECT_EQ(reopened.value<bool>(QStringLiteral("flag")), true);
    EXPECT_EQ(reopened.value<int>(QStringLiteral("count")), 16);
    EXPECT_EQ(reopened.value<double>(QStringLiteral("quality")), 0.5);
    EXPECT_EQ(reopened.value<QString>(QStringLiteral("name")), QStringLiteral("Helvetica Neue"));
    EXPECT_EQ(reopened.value<QDateTime>(QStringLiteral("firstSeen")), date);
    EXPECT_EQ(reopened.value<QByteArray>(QStringLiteral("blob")), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(reopened.value<QVariantMap>(QStringLiteral("latestSelection"))->value(QStringLiteral("width")).toDouble(), 12.5);
    EXPECT_EQ(reopened.value<QStringList>(QStringLiteral("languages")), (QStringList{QStringLiteral("eng"), QStringLiteral("deu")}));
}

TEST_F(UserDefaultsTest, TheFileIsPrivateToTheUser)
{
    UserDefaults defaults(path());
    defaults.setValue(QStringLiteral("flag"), true);
    defaults.synchronize();
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &status), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions: read and write
    // for the owner, nothing for the group or others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(UserDefaultsTest, AnUnreadableFileIsMovedAsideAndTheDefaultsApply)
{
    // JSON cut off in the middle of a value, as a write that was interrupted would leave it.
    writeFile(path(), "{ \"flag\": tru");

    UserDefaults defaults(path());
    EXPECT_FALSE(defaults.contains(QStringLiteral("flag")));
    EXPECT_EQ(asideCopies(path()), QList<QByteArray>{QByteArray("{ \"flag\": tru")});
}

TEST_F(UserDefaultsTest, EachCorruptFileIsKeptAside)
{
    writeFile(path(), "first damage");
    // The temporary store finds the damaged file when it is made and writes a good one when it
    // goes at the end of the statement. The second damage then overwrites that good file, not the
    // copy set aside.
    UserDefaults(path()).setValue(QStringLiteral("flag"), true);
    writeFile(path(), "second damage");
    UserDefaults defaults(path());

    EXPECT_EQ(asideCopies(path()), (QList<QByteArray>{QByteArray("first damage"), QByteArray("second damage")}));
}

// What cannot be opened, or is no file (a pipe would hold the start for
// ever, a link to /dev/zero would be read without end), is left as it is.
TEST_F(UserDefaultsTest, AFileThatCannotBeReadIsLeftAloneAndChangesStayInMemory)
{
    for (const NotAFile& kind : notAFileKinds()) {
        SCOPED_TRACE(kind.name);
        QFile::remove(path());
        QDir(path()).removeRecursively();
        kind.make(path());
        struct stat before {};
        // lstat() looks at a link itself rather than at what it leads to, so a link replaced by a
        // file would be noticed.
        ASSERT_EQ(::lstat(QFile::encodeName(path()).constData(), &before), 0);
        {
            // The store ends before the second lstat(), so a write from its destructor would be
            // caught as well as one from synchronize().
            UserDefaults defaults(path());
            defaults.setValue(QStringLiteral("flag"), true);
            defaults.synchronize();
            EXPECT_EQ(defaults.value<bool>(QStringLiteral("flag")), true);
        }
        struct stat after {};
        ASSERT_EQ(::lstat(QFile::encodeName(path()).constData(), &after), 0);
        // The inode number tells whether the same entry is still there, and the mode whether it is
        // still of the same type with the same permissions.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_TRUE(asideCopies(path()).isEmpty());
    }
}

TEST_F(UserDefaultsTest, AChangeAfterAFailedWriteReachesTheDiskWithoutWaitingForExit)
{
    // Made before the folder is: the store has to find nothing there at its start. With something
    // unreadable in the file's place it would keep its changes in memory for good, as the test
    // above checks.
    UserDefaults defaults(path());
    // A folder in the file's place makes every write fail, the superuser's too.
    ASSERT_TRUE(QDir().mkpath(path()));
    defaults.setValue(QStringLiteral("first"), 1);
    defaults.synchronize();
    ASSERT_TRUE(QDir().rmdir(path()));

    // No synchronize() follows, so this change itself has to bring about a write, even though the
    // last one failed.
    defaults.setValue(QStringLiteral("second"), 2);

    // The wait runs the event loop, which gives a delayed write the chance to happen while the
    // store is still alive.
    EXPECT_TRUE(QTest::qWaitFor([this] { return readFile(path()).contains("second"); }, 5000));
    // The value whose write failed was kept, and goes out together with the later one.
    EXPECT_TRUE(readFile(path()).contains("first"));
}

TEST_F(UserDefaultsTest, WritesThatKeepFailingAreSignalledOnceAndAgainAfterOneSucceeded)
{
    UserDefaults defaults(path());
    QSignalSpy failures(&defaults, &UserDefaults::writeFailed);
    // Synchronizing after each change makes one write attempt per call, so the attempts can be
    // counted against the signals.
    const auto change = [&defaults](int value) {
        defaults.setValue(QStringLiteral("gifFPS"), value);
        defaults.synchronize();
    };
    // A folder in the file's place makes every write fail, the superuser's too.
    ASSERT_TRUE(QDir().mkpath(path()));
    for (int value : {1, 2, 3})
        change(value);
    // Three failed writes in a row, one signal.
    ASSERT_EQ(failures.count(), 1);
    EXPECT_TRUE(failures.at(0).at(0).toString().contains(path())) << failures.at(0).at(0).toString().toStdString();

    ASSERT_TRUE(QDir().rmdir(path()));
    // This write succeeds and so ends the row of failures. It also leaves a file, which has to go
    // before a folder can take its place again.
    change(4);
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QDir().mkpath(path()));
    change(5);
    change(6);
    // One signal for the writes of 1 to 3 and one for those of 5 and 6.
    EXPECT_EQ(failures.count(), 2);
}

TEST_F(UserDefaultsTest, RemovingAKeyAndWritingNullBothLeaveNothingStored)
{
    UserDefaults defaults(path());
    defaults.setValue(QStringLiteral("a"), 1);
    defaults.setValue(QStringLiteral("b"), 2);
    defaults.removeObject(QStringLiteral("a"));
    defaults.setObject(QStringLiteral("b"), QVariant());
    EXPECT_FALSE(defaults.contains(QStringLiteral("a")));
    EXPECT_FALSE(defaults.contains(QStringLiteral("b")));
    defaults.synchronize();
    // Opens a second store on the file, so the keys are shown to be gone from the disk and not
    // just from the first store's memory.
    EXPECT_TRUE(UserDefaults(path()).keys().isEmpty());
}

TEST_F(UserDefaultsTest, EachChangeSignalsItsKey)
{
    UserDefaults defaults(path());
    QSignalSpy spy(&defaults, &UserDefaults::valueChanged);
    defaults.setValue(QStringLiteral("gifFPS"), 16);
    defaults.removeObject(QStringLiteral("gifFPS"));
    // Removing a key that is not stored changes nothing and must not signal: three calls, two
    // signals.
    defaults.removeObject(QStringLiteral("neverStored"));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("gifFPS"));
    EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("gifFPS"));
}

TEST(UserDefaultsStandard, LivesInTheUserConfigFolderAndRereadsAfterReset)
{
    EXPECT_EQ(UserDefaults::standardFilePath(), qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/orvel/settings.json"));
    UserDefaults::standard().setValue(QStringLiteral("autoLogin"), true);
    // There is no synchronize() before the reset, so a change still pending must not be lost by
    // it.
    UserDefaults::resetStandard();
    EXPECT_EQ(UserDefaults::standard().value<bool>(QStringLiteral("autoLogin")), true);
}

// The store as work that ends while the program exits holds it: see the
// child below.
UserDefaults* storeHeldAtTheEnd = nullptr;

// Run by the test below in a process of its own. Work that holds the store
// reads it after the program's end destroyed the static objects made after a
// point, as a queue's work that nothing waits for does when the program ends
// under it.
TEST(UserDefaultsStandard, DISABLED_ReadAfterTheProgramsStaticsEndedChild)
{
    // Before the store is made, so the read comes after whatever the end
    // destroys of what was made later.
    runAfterTheProgramsStaticsEnded([] {
        // The test's result is settled by the time this runs, so an expectation could no longer
        // fail it. _Exit() ends the process at once with a status other than zero, without running
        // the rest of the exit handlers.
        if (storeHeldAtTheEnd->value<bool>(QStringLiteral("autoLogin")) != true)
            std::_Exit(3);
    });
    UserDefaults::standard().setValue(QStringLiteral("autoLogin"), true);
    storeHeldAtTheEnd = &UserDefaults::standard();
}

TEST(UserDefaultsStandard, ServesWorkThatEndsAfterTheProgramsStatics)
{
    // The DISABLED_ prefix keeps googletest from running the child's test in an ordinary run; here
    // it is asked for by its full name.
    const ChildTest child = ChildTest::run(QStringLiteral("UserDefaultsStandard.DISABLED_ReadAfterTheProgramsStaticsEndedChild"),
                                           QProcessEnvironment::systemEnvironment());

    EXPECT_TRUE(child.passed) << child.output.toStdString();
}

namespace {

// Where the child below keeps its settings: the parent names the folder, as
// the child's own home goes before the program's end writes.
const char* const configHomeOfTheEnd = "ORVEL_TEST_CONFIG_HOME_OF_THE_END";

// Shared by both sides: the child stores these values and the parent compares the file with them,
// so the two cannot drift apart.
const QVariantMap valuesHeldAtTheEnd{
    {QStringLiteral("firstSeen"), QDateTime(QDate(2026, 12, 16), QTime(20, 18, 22, 872), Qt::UTC)},
    {QStringLiteral("captureModeType"), qint64(2)},
    {QStringLiteral("latestSelection"), QVariantMap{{QStringLiteral("x"), qint64(10)}}},
    {QStringLiteral("blob"), QByteArray("\x00\x01\xff", 3)},
};

} // namespace

// Run by the test below in a process of its own. Every write fails while
// the program runs and room is back when it ends, so the end writes every
// value: after the program's end has destroyed what Qt made on the way,
// its calendars among them.
TEST(UserDefaultsStandard, DISABLED_WritesWhatItHoldsAtTheProgramsEndChild)
{
    // The variable has to be set before the reset, so that the store standard() makes next belongs
    // to the parent's folder.
    qputenv("XDG_CONFIG_HOME", qgetenv(configHomeOfTheEnd));
    UserDefaults::resetStandard();
    UserDefaults& settings = UserDefaults::standard();
    const QString path = UserDefaults::standardFilePath();
    // A folder in the file's place makes every write fail.
    ASSERT_TRUE(QDir().mkpath(path));
    for (auto value = valuesHeldAtTheEnd.begin(); value != valuesHeldAtTheEnd.end(); ++value)
        settings.setObject(value.key(), value.value());
    settings.synchronize();
    // Confirms that the synchronize() above wrote no file, so the values are still held only in
    // memory.
    ASSERT_FALSE(QFileInfo(path).isFile());
    // Nothing uses the store after this, so whatever the parent finds on the disk was written by
    // the program's end.
    ASSERT_TRUE(QDir().rmdir(path));
}

TEST(UserDefaultsStandard, WritesEveryValueItHoldsWholeAtTheProgramsEnd)
{
    // Owned by the parent, so the folder is still there to read once the child has ended.
    const QTemporaryDir configHome;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(configHomeOfTheEnd), configHome.path());

    const ChildTest child = ChildTest::run(
        QStringLiteral("UserDefaultsStandard.DISABLED_WritesWhatItHoldsAtTheProgramsEndChild"), environment);

    ASSERT_TRUE(child.passed) << child.output.toStdString();
    const QString path = configHome.filePath(QStringLiteral("orvel/settings.json"));
    // None of the values is an empty text, so a pair of empty quotes in the file would mean that a
    // value lost its content while being written.
    EXPECT_FALSE(readFile(path).contains("\"\""));
    UserDefaults written(path);
    for (auto value = valuesHeldAtTheEnd.begin(); value != valuesHeldAtTheEnd.end(); ++value)
        EXPECT_EQ(written.object(value.key()), value.value()) << value.key().toStdString();
}

namespace {

// One stored value and what reading it as each of four types must give; nullopt means the read has
// to refuse.
struct ConversionCase {
    const char* description;
    QVariant stored;
    std::optional<bool> asBool;
    std::optional<int> asInt;
    std::optional<double> asDouble;
    std::optional<QString> asText;
};

// Found by googletest through the type's namespace, so it has to stay in the same one as
// ConversionCase. Failures then show the description.
void PrintTo(const ConversionCase& conversion, std::ostream* out)
{
    *out << conversion.description;
}

class StoredValueConversion : public ::testing::TestWithParam<ConversionCase> {};

} // namespace

TEST_P(StoredValueConversion, ReadsOnlyValuesOfTheAskedKind)
{
    const ConversionCase& conversion = GetParam();
    EXPECT_EQ(StoredValue<bool>::read(conversion.stored), conversion.asBool);
    EXPECT_EQ(StoredValue<int>::read(conversion.stored), conversion.asInt);
    EXPECT_EQ(StoredValue<double>::read(conversion.stored), conversion.asDouble);
    EXPECT_EQ(StoredValue<QString>::read(conversion.stored), conversion.asText);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StoredValueConversion,
    ::testing::Values(
        ConversionCase{"true", QVariant(true), true, 1, 1.0, std::nullopt},
        ConversionCase{"number 1", QVariant(qint64(1)), true, 1, 1.0, std::nullopt},
        ConversionCase{"number 0", QVariant(qint64(0)), false, 0, 0.0, std::nullopt},
        ConversionCase{"number 2", QVariant(qint64(2)), std::nullopt, 2, 2.0, std::nullopt},
        ConversionCase{"fraction", QVariant(2.5), std::nullopt, std::nullopt, 2.5, std::nullopt},
        ConversionCase{"whole double", QVariant(16.0), std::nullopt, 16, 16.0, std::nullopt},
        ConversionCase{"too large for int", QVariant(qint64(1) << 40), std::nullopt, std::nullopt, double(qint64(1) << 40), std::nullopt},
        ConversionCase{"text", QVariant(QStringLiteral("true")), std::nullopt, std::nullopt, std::nullopt, QStringLiteral("true")},
        ConversionCase{"list", QVariant(QVariantList{1}), std::nullopt, std::nullopt, std::nullopt, std::nullopt}));

TEST(StoredValueList, ConvertsOnlyWhenEveryElementConverts)
{
    const QVariant mixed = QVariantList{QStringLiteral("eng"), 3};
    EXPECT_FALSE(StoredValue<QStringList>::read(mixed).has_value());
    // The elements follow the single-value rules: 2.0 is whole, so it counts as the int 2. In the
    // mixed list above, the one number makes the whole read fail instead of being left out.
    const QVariant numbers = QVariantList{qint64(1), 2.0};
    EXPECT_EQ(StoredValue<std::vector<int>>::read(numbers), (std::vector<int>{1, 2}));
}
