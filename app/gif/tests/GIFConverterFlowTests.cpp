/*
 * Runs the GIF conversion flow from a movie on disk to its end in the library or in a failure
 * alert, and checks what it leaves behind. The fixture puts recording fakes in place of the app's
 * services, makes a short movie and builds the flow manager. A test then starts one conversion,
 * turns the event loop until the end shows, and reads the fakes, the clipboard and the disk. The
 * sign-in state, the conversion mode and the answer to the alert decide what is expected. The last
 * test registers the real alerts presenter instead and answers its message boxes through a chain
 * of timed steps.
 */
#include "app/core/system/AlertsPresenter.h"
#include "app/gif/GIFConverterFlowManager.h"
#include "app/testing/MenuBarFakes.h"

#include "Platform/testing/EventLoop.h"
#include "Platform/testing/FileTestSupport.h"
#include "Platform/testing/XInput.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

namespace orvel {
namespace {

// Works through real alerts from inside their modal loops: each step waits
// until it is ready, then acts with the real pointer. An action may run a
// modal loop of its own, so the next step is looked at from a new timer while
// it still runs.
class AlertSteps {
public:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> action;
    };

    // The first look happens right here, so whatever the steps capture must already exist, and
    // must outlive this object.
    explicit AlertSteps(QList<Step> steps) : m_steps(std::move(steps)) { poll(); }

    // Turns true as the last action begins, not when it has taken effect, so a test also has to
    // wait for the result of that action.
    bool done() const { return m_next == m_steps.size(); }

private:
    void poll()
    {
        if (done())
            return;
        // Armed before the action runs, because an action stuck in a modal loop would otherwise
        // never let the next step be looked at. With m_context as the receiver, a pending timer is
        // dropped when this object goes.
        QTimer::singleShot(10, &m_context, [this] { poll(); });
        if (!m_steps[m_next].ready())
            return;
        // The index moves on before the call, so a poll from inside the action's own modal loop
        // sees the next step and does not run this one twice.
        const std::function<void()> action = m_steps[m_next++].action;
        action();
    }

    QList<Step> m_steps;
    qsizetype m_next = 0;
    QObject m_context;
};

// The alert with that text, once it is on the screen.
QMessageBox* openAlert(const QString& text)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        // Visible is not enough: a pointer click needs a native window that is already exposed.
        // The text tells the alerts apart, so two boxes with the same text have to be told apart
        // by their address.
        if (box && box->isVisible() && box->text() == text && box->windowHandle() && box->windowHandle()->isExposed())
            return box;
    }
    return nullptr;
}

void clickButton(QMessageBox* box, const QString& title)
{
    // Without a button of that title nothing is clicked, and the chain of steps stalls until the
    // test's own wait runs out.
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == title)
            testing::XInput::click(button->mapToGlobal(button->rect().center()));
    }
}

QStringList buttonTitles(const QMessageBox* box)
{
    QStringList titles;
    for (const QAbstractButton* button : box->buttons())
        titles.append(button->text());
    return titles;
}

class GIFConverterFlowTest : public ::testing::Test, protected tests::MenuBarServiceFakes {
protected:
    void SetUp() override
    {
        // The fakes are installed before the manager is built. The second button, which is Cancel
        // in the failure alert, is the standing answer, so a failed conversion ends instead of
        // being tried again without end.
        install();
        alerts->answer = AlertResponse::secondButton;
        // A marker text: a test that finds it unchanged knows that the flow did not touch the
        // clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        testing::makeTestPatternMovie(m_movie.toLocalFile(), 1);
        m_flow = std::make_shared<GIFConverterFlowManager>();
    }
    void TearDown() override
    {
        // The manager is released first, while the services are still registered.
        m_flow.reset();
        ServiceContainer::shared().removeAll();
        // The next test finds none of this one's movies and GIFs.
        QDir(internalFolder()).removeRecursively();
    }

    static QString internalFolder()
    {
        // TearDown deletes this folder with all its content, so the generic data location has to
        // be one that belongs to the test run.
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/orvel");
    }

    // Waits until the conversion has ended in the library or in an alert.
    void waitForEnd(int alertsCount = 0)
    {
        // A success shows as an analytics event, a failure as one more alert than alertsCount.
        // After a first failure, waitForEnd(1) therefore waits for the second alert and does not
        // return on the one already counted.
        ASSERT_TRUE(testing::processEventsUntil(
            [&] { return !analytics->events.empty() || alerts->detailedAlerts.size() > alertsCount; },
            std::chrono::seconds(60)));
    }

    // The movie already lies in the library folder, so a GIF beside it has to take a name that is
    // free there.
    QUrl m_movie = QUrl::fromLocalFile(internalFolder() + QStringLiteral("/Screen Cast 2026-01-02 at 3.04.05 PM.mp4"));
    std::shared_ptr<GIFConverterFlowManager> m_flow;
};

TEST_F(GIFConverterFlowTest, SignedInARecordingBecomesAnUploadedGIFOfItsNameAndTheMovieGoes)
{
    account->setSignedIn(true);
    m_flow->convertVideoToGIF(m_movie, GIFConversionMode::recordingToGIF, QRectF(0, 0, 64, 48), 10, 1);
    waitForEnd();

    const QUrl gif =
        QUrl::fromLocalFile(internalFolder() + QStringLiteral("/Screen Cast 2026-01-02 at 3.04.05 PM.gif"));
    // The movie is removed, so its base name is free and the GIF takes it over. Signed in, the GIF
    // goes to the share service, and neither the clipboard nor a notification is used.
    EXPECT_EQ(store->moved, QList<QUrl>{gif});
    EXPECT_EQ(shareService->shared(), QList<QUrl>{gif});
    EXPECT_TRUE(QFileInfo::exists(gif.toLocalFile()));
    EXPECT_FALSE(QFileInfo::exists(m_movie.toLocalFile()));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_TRUE(notifications->shown.isEmpty());

    ASSERT_EQ(analytics->events.size(), 1u);
    const testing::TrackedEvent& event = analytics->events.front();
    EXPECT_EQ(event.event, ActionType::converted);
    EXPECT_EQ(event.text(ActionProperty::convertedToType), QStringLiteral("Gif"));
    EXPECT_EQ(event.text(ActionProperty::screencastQuality), QStringLiteral("Medium"));
    // std::get throws when the property holds another type, so these lines check the stored type
    // along with the value.
    EXPECT_EQ(std::get<qint64>(event.properties.at(ActionProperty::itemSize)), QFileInfo(gif.toLocalFile()).size());
    EXPECT_GT(std::get<qint64>(event.properties.at(ActionProperty::itemSizeBeforeConversion)), 0);
    // A very short conversion may round down to zero, so zero is accepted.
    EXPECT_GE(std::get<qint64>(event.properties.at(ActionProperty::conversionDuration)), 0);
    // Width and height come from the recorded rectangle passed in above; the next test passes none
    // and expects both properties to be missing.
    EXPECT_EQ(std::get<double>(event.properties.at(ActionProperty::width)), 64);
    EXPECT_EQ(std::get<double>(event.properties.at(ActionProperty::height)), 48);
    EXPECT_TRUE(alerts->detailedAlerts.isEmpty());
}

TEST_F(GIFConverterFlowTest, SignedOutALibraryMovieStaysAndItsNewGIFIsOnTheClipboardWithANotification)
{
    account->setSignedIn(false);
    m_flow->convertVideoToGIF(m_movie, GIFConversionMode::convertExistingFileToGIF, std::nullopt, 10, 2);
    waitForEnd();

    ASSERT_EQ(store->moved.size(), 1);
    const QUrl gif = store->moved.front();
    // The movie stays and keeps its name, so the GIF gets another one that still begins in the
    // same way.
    EXPECT_TRUE(QFileInfo(gif.toLocalFile()).fileName().startsWith(QStringLiteral("Screen Cast ")));
    EXPECT_TRUE(gif.toLocalFile().endsWith(QStringLiteral(".gif")));
    EXPECT_NE(QFileInfo(gif.toLocalFile()).completeBaseName(), QFileInfo(m_movie.toLocalFile()).completeBaseName());
    EXPECT_TRUE(QFileInfo::exists(m_movie.toLocalFile()));
    EXPECT_TRUE(shareService->shared().isEmpty());
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    // Signed out, nothing is shared; the clipboard holds the GIF's file URL in place of the marker
    // text.
    EXPECT_EQ(copied->urls(), QList<QUrl>{gif});
    ASSERT_EQ(notifications->shown.size(), 1);
    EXPECT_EQ(notifications->shown.front().first, NotificationType(NotificationType::Kind::savedGIF));
    EXPECT_EQ(notifications->shown.front().second, gif);
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_FALSE(analytics->events.front().properties.contains(ActionProperty::width));
    EXPECT_FALSE(analytics->events.front().properties.contains(ActionProperty::height));
}

TEST_F(GIFConverterFlowTest, AFailedConversionAsksOnceAndCancelKeepsALibraryMovie)
{
    // Overwrites the movie from SetUp with plain text, so the file exists but can't be decoded.
    testing::writeFile(m_movie.toLocalFile(), QByteArrayLiteral("not a movie"));
    m_flow->convertVideoToGIF(m_movie, GIFConversionMode::convertExistingFileToGIF, std::nullopt, 10, 1);
    waitForEnd();

    ASSERT_EQ(alerts->detailedAlerts.size(), 1);
    EXPECT_TRUE(
        alerts->detailedAlerts.front().startsWith(QStringLiteral("GIF conversion failed. Please try again.\n")));
    // The alert's text is the message, a line break and the details; being longer than the first
    // two proves that the details are not empty.
    EXPECT_GT(alerts->detailedAlerts.front().size(),
              QStringLiteral("GIF conversion failed. Please try again.\n").size());
    EXPECT_TRUE(QFileInfo::exists(m_movie.toLocalFile()));
    EXPECT_TRUE(store->moved.isEmpty());
    EXPECT_TRUE(analytics->events.empty());
    EXPECT_EQ(QDir(internalFolder()).entryList({QStringLiteral("*.gif")}, QDir::Files), QStringList());
}

TEST_F(GIFConverterFlowTest, TryAgainConvertsAgainAndCancelOfARecordingMovesTheMovieIntoTheLibrary)
{
    testing::writeFile(m_movie.toLocalFile(), QByteArrayLiteral("not a movie"));
    // The first alert is answered with Try again and the second with Cancel, which makes exactly
    // two alerts.
    alerts->detailedAnswers = {AlertResponse::firstButton, AlertResponse::secondButton};
    m_flow->convertVideoToGIF(m_movie, GIFConversionMode::recordingToGIF, QRectF(0, 0, 64, 48), 10, 1);
    waitForEnd();
    waitForEnd(1);

    EXPECT_EQ(alerts->detailedAlerts.size(), 2);
    // Cancel keeps a fresh recording by handing the movie itself to the library, whereas a movie
    // converted from the library was not moved again.
    EXPECT_EQ(store->moved, QList<QUrl>{m_movie});
    EXPECT_TRUE(QFileInfo::exists(m_movie.toLocalFile()));
    EXPECT_TRUE(analytics->events.empty());
}

TEST_F(GIFConverterFlowTest, TheRealFailureAlertShowsItsDetailsOverItselfAndThenAnswers)
{
    // Takes the place of the fake after the manager was built, so the test counts on the manager
    // looking the presenter up when it needs it. The fake then records no alerts, and waitForEnd
    // can't be used here.
    ServiceContainer::shared().registerInstance<AlertsPresenterService>(QStringLiteral("alertsPresenterService"),
                                                                        std::make_shared<AlertsPresenter>());
    testing::writeFile(m_movie.toLocalFile(), QByteArrayLiteral("not a movie"));
    const QString failed = QStringLiteral("GIF conversion failed. Please try again.");
    const QString detailsTitle = QStringLiteral("GIF error details");
    // Becomes null when the box is deleted, so a second alert that happens to get the same address
    // is not mistaken for the first.
    QPointer<QMessageBox> firstAlert;
    QStringList firstButtons;
    QString details;
    bool firstOpenUnderDetails = false;
    bool firstOpenAfterDetails = false;
    int answers = 0;

    // Built before the conversion starts, so the polling already runs when the first alert enters
    // its modal loop.
    AlertSteps steps({
        {[&] { return (firstAlert = openAlert(failed)) != nullptr; },
         [&] {
             firstButtons = buttonTitles(firstAlert);
             clickButton(firstAlert, QStringLiteral("Show more"));
         }},
        {[&] { return openAlert(detailsTitle) != nullptr; },
         [&] {
             QMessageBox* detailsAlert = openAlert(detailsTitle);
             details = detailsAlert->informativeText();
             firstOpenUnderDetails = firstAlert && firstAlert->isVisible();
             clickButton(detailsAlert, QStringLiteral("Close"));
         }},
        {[&] { return !openAlert(detailsTitle) && openAlert(failed); },
         [&] {
             // The same box being open again means that Show more only opened the details and did
             // not close the question.
             firstOpenAfterDetails = openAlert(failed) == firstAlert;
             ++answers;
             clickButton(firstAlert, QStringLiteral("Try again"));
         }},
        // Trying again fails again and asks again.
        {[&] { return openAlert(failed) && openAlert(failed) != firstAlert; },
         [&] {
             ++answers;
             clickButton(openAlert(failed), QStringLiteral("Cancel"));
         }},
    });
    m_flow->convertVideoToGIF(m_movie, GIFConversionMode::recordingToGIF, QRectF(0, 0, 64, 48), 10, 1);
    // The steps count as done before the Cancel click has worked, so the wait also asks for the
    // movie's move into the library.
    ASSERT_TRUE(testing::processEventsUntil([&] { return steps.done() && !store->moved.isEmpty(); },
                                            std::chrono::seconds(60)));

    EXPECT_EQ(firstButtons,
              (QStringList{QStringLiteral("Try again"), QStringLiteral("Cancel"), QStringLiteral("Show more")}));
    EXPECT_TRUE(details.startsWith(QStringLiteral("GIF Generator Error\n"))) << details.toStdString();
    EXPECT_GT(details.size(), QStringLiteral("GIF Generator Error\n").size());
    EXPECT_TRUE(firstOpenUnderDetails);
    EXPECT_TRUE(firstOpenAfterDetails) << "Show more answered the alert";
    EXPECT_EQ(answers, 2);
    // Cancel after a recording keeps the movie, in the library.
    EXPECT_EQ(store->moved, QList<QUrl>{m_movie});
    EXPECT_TRUE(QFileInfo::exists(m_movie.toLocalFile()));
    EXPECT_TRUE(analytics->events.empty());
}

} // namespace
} // namespace orvel
