#include "app/core/system/AlertsPresenter.h"
#include "app/core/system/OpenAlerts.h"
#include "app/testing/ShownAlerts.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include "Platform/dispatch/MainQueue.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/WindowStack.h"
#include "Platform/testing/XInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using namespace orvel;
using namespace orvel::testing;

namespace {

// What an alert showed while it was open.
struct SeenAlert {
    QString text;
    QString informativeText;
    QStringList buttons;
    Qt::WindowModality modality = Qt::NonModal;
    bool onMainThread = false;
    // Every label with a text shows it as plain text.
    bool plainText = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers the next alert that comes on the screen: records what it shows,
// then presses the button at the index (or Escape when negative).
class AlertAnswerer {
public:
    explicit AlertAnswerer(int buttonIndex) : m_buttonIndex(buttonIndex)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { answerOpenAlert(); });
        m_poll.start(10);
    }

    bool answered() const { return m_seen.has_value(); }
    const SeenAlert& seen() const { return *m_seen; }

private:
    void answerOpenAlert()
    {
        QMessageBox* box = shownAlert();
        if (!box)
            return;
        m_poll.stop();
        SeenAlert seen{box->text(), box->informativeText(), {}, box->windowModality(),
                       box->thread() == QCoreApplication::instance()->thread() && MainQueue::isMainThread()};
        seen.icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            seen.buttons.append(button->text());
        const QList<QLabel*> labels = box->findChildren<QLabel*>();
        seen.plainText = std::all_of(labels.cbegin(), labels.cend(), [](const QLabel* label) {
            return label->text().isEmpty() || label->textFormat() == Qt::PlainText;
        });
        m_seen = seen;
        if (m_buttonIndex < 0)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->buttons().at(m_buttonIndex)->click();
    }

    int m_buttonIndex;
    QTimer m_poll;
    std::optional<SeenAlert> m_seen;
};

QString errorTitle()
{
    return Strings::text(QStringLiteral("alertspresenter_error_title"));
}

QString closeTitle()
{
    return Strings::text(QStringLiteral("alertspresenter_close_btn_title"));
}

// The answer a question gave, once it gave one.
struct GivenAnswer {
    std::optional<AlertResponse> response;
    int times = 0;

    AlertAnswered handler()
    {
        return [this](AlertResponse answer) {
            response = answer;
            ++times;
        };
    }
};

TEST(AlertsPresenterTest, ErrorMessageFromAWorkerThreadReturnsAtOnceAndShowsOnTheMainThread)
{
    AlertsPresenter presenter;
    AlertAnswerer answerer(0);
    std::thread worker([&] { presenter.showError(QStringLiteral("Upload failed: disk full")); });
    worker.join();
    EXPECT_FALSE(answerer.answered()) << "the alert must wait for the main thread";

    ASSERT_TRUE(processEventsUntil([&] { return answerer.answered(); }));
    const SeenAlert& seen = answerer.seen();
    EXPECT_TRUE(seen.onMainThread);
    EXPECT_EQ(seen.modality, Qt::NonModal);
    EXPECT_EQ(seen.text, errorTitle());
    EXPECT_NE(seen.text, QStringLiteral("alertspresenter_error_title"));
    EXPECT_EQ(seen.informativeText, QStringLiteral("Upload failed: disk full"));
    EXPECT_EQ(seen.buttons, QStringList{closeTitle()});
    EXPECT_TRUE(processEventsUntil([] { return shownAlert() == nullptr; }));
}

// What went as it should is told as information, under its own title,
// never as an error: the user has nothing to mend.
TEST(AlertsPresenterTest, InformationFromAWorkerThreadShowsOnTheMainThreadAsNoError)
{
    AlertsPresenter presenter;
    AlertAnswerer answerer(0);
    std::thread worker([&] { presenter.showInformation(QStringLiteral("The upload stays"), QStringLiteral("<i>first.png</i> keeps it")); });
    worker.join();

    ASSERT_TRUE(processEventsUntil([&] { return answerer.answered(); }));
    const SeenAlert& seen = answerer.seen();
    EXPECT_TRUE(seen.onMainThread);
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(seen.text, QStringLiteral("The upload stays"));
    EXPECT_EQ(seen.informativeText, QStringLiteral("<i>first.png</i> keeps it"));
    EXPECT_TRUE(seen.plainText);
    EXPECT_EQ(seen.buttons, QStringList{closeTitle()});
    EXPECT_TRUE(processEventsUntil([] { return shownAlert() == nullptr; }));
}

TEST(AlertsPresenterTest, TextsFromOutsideAreShownAsWrittenNotAsMarkup)
{
    AlertsPresenter presenter;
    AlertAnswerer error(0);
    presenter.showError(QStringLiteral("a\n<b>bold</b>"));
    ASSERT_TRUE(processEventsUntil([&] { return error.answered(); }));
    EXPECT_EQ(error.seen().informativeText, QStringLiteral("a\n<b>bold</b>"));
    EXPECT_TRUE(error.seen().plainText);

    AlertAnswerer question(0);
    GivenAnswer given;
    presenter.showAlert(QStringLiteral("Delete <i>shot.png</i>?"), QStringLiteral("<a href=\"x\">x</a>"),
                        QStringLiteral("Delete"), QStringLiteral("Cancel"), given.handler());
    ASSERT_TRUE(processEventsUntil([&] { return question.answered() && given.response; }));
    EXPECT_TRUE(question.seen().plainText);
}

TEST(AlertsPresenterTest, ErrorWithAnEmptyDescriptionShowsOnlyTheTitle)
{
    AlertsPresenter presenter;
    AlertAnswerer answerer(0);
    presenter.showError(ErrorValue(QString()));

    ASSERT_TRUE(processEventsUntil([&] { return answerer.answered(); }));
    EXPECT_EQ(answerer.seen().text, errorTitle());
    EXPECT_EQ(answerer.seen().informativeText, QString());
}

TEST(AlertsPresenterTest, QuestionAnswersOnceWithTheResponseOfTheButtonPressed)
{
    const struct {
        std::optional<QString> message;
        int pressed; // button index, or -1 for Escape
        AlertResponse expected;
    } cases[] = {
        {QStringLiteral("All custom shortcuts will be lost."), 0, AlertResponse::firstButton},
        {QStringLiteral("All custom shortcuts will be lost."), 1, AlertResponse::secondButton},
        {std::nullopt, 1, AlertResponse::secondButton},
        {std::nullopt, -1, AlertResponse::secondButton},
    };
    AlertsPresenter presenter;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.pressed);
        AlertAnswerer answerer(testCase.pressed);
        GivenAnswer given;
        presenter.showAlert(QStringLiteral("Restore default shortcuts?"), testCase.message, QStringLiteral("Restore"),
                            QStringLiteral("Cancel"), given.handler());
        EXPECT_FALSE(given.response) << "the question returns before it is answered";
        ASSERT_TRUE(processEventsUntil([&] { return given.response.has_value(); }));
        ASSERT_TRUE(answerer.answered());
        EXPECT_EQ(*given.response, testCase.expected);
        EXPECT_EQ(static_cast<int>(*given.response), testCase.expected == AlertResponse::firstButton ? 1000 : 1001);
        EXPECT_EQ(answerer.seen().modality, Qt::NonModal);
        EXPECT_EQ(answerer.seen().text, QStringLiteral("Restore default shortcuts?"));
        EXPECT_EQ(answerer.seen().informativeText, testCase.message.value_or(QString()));
        EXPECT_EQ(answerer.seen().buttons, (QStringList{QStringLiteral("Restore"), QStringLiteral("Cancel")}));
        EXPECT_TRUE(processEventsUntil([] { return shownAlert() == nullptr; }));
        EXPECT_EQ(given.times, 1);
    }
}

// An alert left open, here behind the window the person works in, holds up
// nothing: another window of the program takes the person's clicks and keys
// while the alert waits, and the alert still answers afterwards.
TEST(AlertsPresenterTest, AnOpenAlertLeavesTheProgramsOtherWindowsTheirClicksAndKeys)
{
    AlertsPresenter presenter;
    presenter.showError(QStringLiteral("The upload failed."));
    GivenAnswer given;
    presenter.showAlert(QStringLiteral("Switch accounts?"), std::nullopt, QStringLiteral("Switch"),
                        QStringLiteral("Cancel"), given.handler());
    QPointer<QMessageBox> question;
    ASSERT_TRUE(processEventsUntil([&] {
        question = shownAlert(QStringLiteral("Switch accounts?"));
        return question && shownAlert(errorTitle()) && question->windowHandle()->isExposed();
    }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    const QPoint screenCorner = QGuiApplication::primaryScreen()->geometry().topLeft();
    QPushButton button(QStringLiteral("Pin"));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    button.setGeometry(QRect(screenCorner + QPoint(10, 10), QSize(200, 60)));
    QLineEdit editor;
    editor.setGeometry(QRect(screenCorner + QPoint(10, 120), QSize(400, 60)));
    button.show();
    editor.show();
    ASSERT_TRUE(processEventsUntil([&] {
        return button.windowHandle()->isExposed() && editor.windowHandle()->isExposed();
    }));
    XInput::click(button.mapToGlobal(button.rect().center()));
    EXPECT_TRUE(processEventsUntil([&] { return clicks == 1; })) << "a click reaches the other window";
    editor.activateWindow();
    ASSERT_TRUE(processEventsUntil([&] { return editor.isActiveWindow(); }));
    XInput::key(QStringLiteral("x"));
    EXPECT_TRUE(processEventsUntil([&] { return editor.text() == QStringLiteral("x"); })) << "so does a key";
    EXPECT_FALSE(given.response) << "the question still waits";

    question->activateWindow();
    ASSERT_TRUE(processEventsUntil([&] { return question->isActiveWindow(); }));
    XInput::key(QStringLiteral("Return"));
    ASSERT_TRUE(processEventsUntil([&] { return given.response.has_value(); }));
    EXPECT_EQ(*given.response, AlertResponse::firstButton);
    shownAlert(errorTitle())->reject();
    EXPECT_TRUE(processEventsUntil([] { return shownAlert() == nullptr; }));
}

// A sheet asks about the work in one window: it stands in front of that
// window (transient for it) and holds it still until answered, while every
// other window of the program keeps its clicks. Without a window it is a
// question modal to nothing.
TEST(AlertsPresenterTest, ASheetHoldsItsWindowAloneUntilItIsAnswered)
{
    AlertsPresenter presenter;
    const QPoint screenCorner = QGuiApplication::primaryScreen()->geometry().topLeft();
    // The window the sheet is about, and another of the program's windows.
    QPushButton owner(QStringLiteral("Editor"));
    QPushButton other(QStringLiteral("Pin"));
    int ownerClicks = 0;
    int otherClicks = 0;
    QObject::connect(&owner, &QPushButton::clicked, [&] { ++ownerClicks; });
    QObject::connect(&other, &QPushButton::clicked, [&] { ++otherClicks; });
    owner.setWindowFlag(Qt::FramelessWindowHint);
    other.setWindowFlag(Qt::FramelessWindowHint);
    owner.setGeometry(QRect(screenCorner + QPoint(10, 10), QSize(600, 400)));
    other.setGeometry(QRect(screenCorner + QPoint(700, 10), QSize(200, 60)));
    owner.show();
    other.show();
    ASSERT_TRUE(waitUntilPlaced(*owner.windowHandle()));
    ASSERT_TRUE(waitUntilPlaced(*other.windowHandle()));

    GivenAnswer given;
    presenter.showSheet(&owner, QStringLiteral("Apply the filter?"), QStringLiteral("The annotations will be cleared."),
                        QStringLiteral("Apply"), QStringLiteral("Cancel"), given.handler());
    EXPECT_FALSE(given.response) << "the sheet returns before it is answered";
    QPointer<QMessageBox> sheet;
    ASSERT_TRUE(processEventsUntil([&] {
        sheet = shownAlert(QStringLiteral("Apply the filter?"));
        return sheet && sheet->windowHandle()->isExposed();
    }));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->windowHandle()->transientParent(), owner.windowHandle());
    EXPECT_EQ(sheet->informativeText(), QStringLiteral("The annotations will be cleared."));

    // A click where the sheet leaves the window uncovered, then one on the
    // other window: once the second has arrived, so had the first.
    const QPoint uncovered = owner.mapToGlobal(QPoint(20, 20));
    ASSERT_FALSE(sheet->frameGeometry().contains(uncovered));
    XInput::click(uncovered);
    XInput::click(other.mapToGlobal(other.rect().center()));
    ASSERT_TRUE(processEventsUntil([&] { return otherClicks == 1; })) << "the other window takes its clicks";
    EXPECT_EQ(ownerClicks, 0) << "the sheet's window waits for the answer";
    EXPECT_FALSE(given.response);

    sheet->buttons().at(0)->click();
    ASSERT_TRUE(processEventsUntil([&] { return given.response.has_value() && (!sheet || !sheet->isVisible()); }));
    EXPECT_EQ(*given.response, AlertResponse::firstButton);
    XInput::click(uncovered);
    EXPECT_TRUE(processEventsUntil([&] { return ownerClicks == 1; })) << "answered, the window is free again";

    AlertAnswerer withoutWindow(-1);
    GivenAnswer unowned;
    presenter.showSheet(nullptr, QStringLiteral("Rotate?"), std::nullopt, QStringLiteral("Rotate"),
                        QStringLiteral("Cancel"), unowned.handler());
    ASSERT_TRUE(processEventsUntil([&] { return unowned.response.has_value(); }));
    EXPECT_EQ(withoutWindow.seen().modality, Qt::NonModal);
    EXPECT_EQ(*unowned.response, AlertResponse::secondButton);
}

// A full-screen capture puts the open alerts aside: hidden, the question
// waits on, and once back it still gives its answer.
TEST(AlertsPresenterTest, AQuestionPutAsideWaitsHiddenAndAnswersOnceBack)
{
    AlertsPresenter presenter;
    GivenAnswer given;
    presenter.showAlert(QStringLiteral("Replace the file?"), std::nullopt, QStringLiteral("Replace"),
                        QStringLiteral("Cancel"), given.handler());
    QPointer<QMessageBox> alert;
    ASSERT_TRUE(processEventsUntil([&] { return (alert = shownAlert()) != nullptr; }));

    std::unique_ptr<OpenAlerts::Aside> aside = OpenAlerts::putAside();
    ASSERT_FALSE(aside->isEmpty());
    EXPECT_FALSE(alert->isVisible());
    processEventsFor(std::chrono::milliseconds(50));
    ASSERT_FALSE(alert.isNull()) << "hidden, the alert is still open";
    EXPECT_FALSE(given.response);

    aside.reset();
    EXPECT_TRUE(alert->isVisible());
    alert->buttons().at(0)->click();
    ASSERT_TRUE(processEventsUntil([&] { return given.response.has_value(); }));
    EXPECT_EQ(*given.response, AlertResponse::firstButton);
    EXPECT_TRUE(OpenAlerts::putAside()->isEmpty()) << "an answered alert is no longer open";
}

// The error alert of the text among the application's windows, shown or not.
QPointer<QMessageBox> errorAlertOfText(const QString& text)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->informativeText() == text)
            return box;
    }
    return nullptr;
}

struct AlertDuringAsideCase {
    const char* name;
    // The window the user is in as the alert comes; none for another program.
    QWidget* active;
    // Opened by the holder of the screen about itself.
    bool holdersOwn;
    bool showsAtOnce;
};

// While alerts are aside for what holds the screen (a capture scene, a
// recording), an alert that comes by itself (an upload's failure) waits with
// them, unshown, rather than take its keys or be recorded, and comes back
// with them; one the holder opens about itself, or one the user asked for in
// another window of the program (the tray's popover during a recording),
// shows at once.
TEST(AlertsPresenterTest, AnAlertComingWhileAlertsAreAsideWaitsWithThemUnlessOpenedInFront)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const auto makeWindow = [&](QPoint offset) {
        auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
        window->setGeometry(QRect(screen.topLeft() + offset, QSize(200, 150)));
        return window;
    };
    const std::unique_ptr<QWidget> holder = makeWindow(QPoint(10, 10));
    const std::unique_ptr<QWidget> belonging = makeWindow(QPoint(250, 10));
    const std::unique_ptr<QWidget> popover = makeWindow(QPoint(500, 10));
    belonging->winId();
    holder->winId();
    belonging->windowHandle()->setTransientParent(holder->windowHandle());

    const AlertDuringAsideCase cases[] = {
        {"another program in front", nullptr, false, false},
        {"the holder in front", holder.get(), false, false},
        {"a window of the holder's in front", belonging.get(), false, false},
        {"the holder's own", holder.get(), true, true},
        {"another window of the program in front", popover.get(), false, true},
    };
    for (const AlertDuringAsideCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.active) {
            c.active->show();
            c.active->activateWindow();
        }
        ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == c.active; }));
        std::unique_ptr<OpenAlerts::Aside> aside = OpenAlerts::putAside();
        aside->heldBy(holder.get());
        {
            std::optional<OpenAlerts::ShownAtOnce> inFront;
            if (c.holdersOwn)
                inFront.emplace();
            AlertsPresenter().showError(QStringLiteral("The upload failed: ") + QString::fromLatin1(c.name));
        }
        // Each case's own text: an answered alert is let go only later.
        const QPointer<QMessageBox> alert =
            errorAlertOfText(QStringLiteral("The upload failed: ") + QString::fromLatin1(c.name));
        ASSERT_FALSE(alert.isNull());
        EXPECT_EQ(alert->isVisible(), c.showsAtOnce);

        aside.reset();
        EXPECT_TRUE(alert->isVisible()) << "on the screen once the aside ends, still waiting";
        alert->buttons().at(0)->click();
        EXPECT_TRUE(processEventsUntil([&] { return alert.isNull() || !alert->isVisible(); })) << "answered, it goes";
        EXPECT_TRUE(OpenAlerts::putAside()->isEmpty()) << "and is no longer open";
        for (QWidget* window : {holder.get(), belonging.get(), popover.get()})
            window->hide();
        ASSERT_TRUE(processEventsUntil([] { return QApplication::activeWindow() == nullptr; }));
    }
}

// While the screen is recorded, an alert that comes by itself (an upload's
// failure) waits for the recording's end even while the user works in
// another window of the program (the tray's popover): shown, it would be in
// the movie. A question that window asks, where the user works, shows.
TEST(AlertsPresenterTest, WhileTheScreenIsRecordedOnlyTheQuestionOfTheWindowInFrontShows)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget popover(nullptr, Qt::Window | Qt::FramelessWindowHint);
    popover.setGeometry(QRect(screen.topLeft() + QPoint(500, 10), QSize(200, 150)));
    popover.show();
    popover.activateWindow();
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == &popover; }));
    QWidget overlay(nullptr, Qt::Window | Qt::FramelessWindowHint);

    struct Case {
        const char* name;
        std::function<QPointer<QMessageBox>()> open;
        bool showsAtOnce;
    };
    const Case cases[] = {
        {"a failure that comes by itself",
         [] {
             // A text of its own: an alert of an earlier test, closed but
             // not yet deleted, may still hold a text as common as this.
             AlertsPresenter().showError(QStringLiteral("The upload failed during the recording."));
             return QPointer<QMessageBox>(errorAlertOfText(QStringLiteral("The upload failed during the recording.")));
         },
         false},
        {"the question of the window in front",
         [&] {
             auto* question = new QMessageBox(QMessageBox::Question, QStringLiteral("Orvel"),
                                              QStringLiteral("Delete the capture?"),
                                              QMessageBox::Ok | QMessageBox::Cancel, &popover);
             OpenAlerts::open(question);
             return QPointer<QMessageBox>(question);
         },
         true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<OpenAlerts::Aside> aside = OpenAlerts::putAside();
        aside->heldBy(&overlay);
        aside->keepsTheRecordedScreen();
        const QPointer<QMessageBox> alert = row.open();
        ASSERT_FALSE(alert.isNull());
        EXPECT_EQ(alert->isVisible(), row.showsAtOnce);
        aside.reset();
        EXPECT_TRUE(alert->isVisible()) << "on the screen once the recording is over";
        alert->reject();
        EXPECT_TRUE(processEventsUntil([&] { return alert.isNull() || !alert->isVisible(); }));
        popover.activateWindow();
        ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == &popover; }));
    }
}

// A window's own question opened with QDialog::open() (a message, a file
// chooser), not as an alert, is put aside all the same and comes back
// unanswered; one answered meanwhile stays gone. A dialog that holds no
// window (a window of its own) is no alert and stays on the screen.
TEST(AlertsPresenterTest, AWindowsOwnQuestionOpenedAsADialogIsPutAsideToo)
{
    QWidget owner;
    owner.setWindowFlag(Qt::FramelessWindowHint);
    owner.setGeometry(QRect(QGuiApplication::primaryScreen()->geometry().topLeft() + QPoint(10, 10), QSize(500, 400)));
    owner.show();
    ASSERT_TRUE(waitUntilPlaced(*owner.windowHandle()));

    struct Case {
        const char* name;
        std::function<QDialog*()> make;
    };
    const std::vector<Case> cases{
        {"a message",
         [&owner] {
             auto* box = new QMessageBox(QMessageBox::NoIcon, QString(), QStringLiteral("Restart to apply"),
                                         QMessageBox::NoButton, &owner);
             box->addButton(QStringLiteral("Got it"), QMessageBox::AcceptRole);
             return box;
         }},
        {"a file chooser",
         [&owner] {
             auto* chooser = new QFileDialog(&owner);
             chooser->setOption(QFileDialog::DontUseNativeDialog);
             return chooser;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<QDialog> question = c.make();
        question->setAttribute(Qt::WA_DeleteOnClose);
        question->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(question));

        std::unique_ptr<OpenAlerts::Aside> aside = OpenAlerts::putAside();
        EXPECT_FALSE(aside->isEmpty());
        EXPECT_FALSE(question->isVisible());
        aside.reset();
        ASSERT_FALSE(question.isNull());
        EXPECT_TRUE(question->isVisible()) << "back, still waiting for its answer";
        EXPECT_EQ(question->windowModality(), Qt::WindowModal);

        aside = OpenAlerts::putAside();
        question->reject();
        aside.reset();
        EXPECT_TRUE(question.isNull() || !question->isVisible()) << "answered while aside, it stays gone";
        EXPECT_TRUE(processEventsUntil([&] { return question.isNull(); }));
        EXPECT_TRUE(OpenAlerts::putAside()->isEmpty());
    }

    QDialog window;
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(OpenAlerts::putAside()->isEmpty());
    EXPECT_TRUE(window.isVisible());
}

// A scene lowers its windows for the alerts it opens and raises them again
// once those are answered; alerts that were open before are not its own.
TEST(AlertsPresenterTest, WhatWaitsForTheAnswersOfAnOpeningWaitsOnlyForTheAlertsItOpened)
{
    AlertsPresenter presenter;
    presenter.showError(QStringLiteral("An older failure."));
    QObject context;
    int answeredAtOnce = 0;
    OpenAlerts::afterAnswers([] {}, &context, [&] { ++answeredAtOnce; });
    EXPECT_EQ(answeredAtOnce, 1) << "an opening that opened nothing is answered at once";

    int answered = 0;
    OpenAlerts::afterAnswers([&] { presenter.showError(QStringLiteral("The microphone is gone.")); }, &context,
                             [&] { ++answered; });
    QPointer<QMessageBox> own;
    ASSERT_TRUE(processEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box && box->isVisible() && box->informativeText() == QStringLiteral("The microphone is gone."))
                own = box;
        }
        return own != nullptr;
    }));
    EXPECT_EQ(answered, 0);
    own->reject();
    ASSERT_TRUE(processEventsUntil([&] { return answered == 1; })) << "the older alert, still open, is not waited for";
    ASSERT_NE(shownAlert(), nullptr);
    shownAlert()->reject();
    processEventsUntil([] { return shownAlert() == nullptr; });
}

} // namespace

// A failure told again while its alert waits (a browser handing over the same
// refused sign-in five times) adds no alert over it; another failure does,
// and once the alert is answered the same failure opens one again.
TEST(AlertsPresenterTest, AFailureToldAgainWhileItsAlertWaitsAddsNoAlert)
{
    AlertsPresenter presenter;
    const QString refused = QStringLiteral("The sign-in could not be completed. Please sign in again.");
    const QString other = QStringLiteral("Another failure");
    // The test's own alerts on the screen.
    const auto shown = [&] {
        QList<QMessageBox*> boxes;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box && box->isVisible() && (box->informativeText() == refused || box->informativeText() == other))
                boxes.append(box);
        }
        return boxes;
    };
    const auto shownTexts = [&] {
        QStringList texts;
        for (const QMessageBox* box : shown())
            texts.append(box->informativeText());
        texts.sort();
        return texts;
    };
    for (int time = 0; time < 5; ++time)
        presenter.showError(refused);
    presenter.showError(other);
    ASSERT_TRUE(processEventsUntil([&] { return shownTexts().size() == 2; }));
    processEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(shownTexts(), QStringList({other, refused}));

    for (QMessageBox* box : shown())
        box->buttons().constFirst()->click();
    ASSERT_TRUE(processEventsUntil([&] { return shownTexts().isEmpty(); }));
    presenter.showError(refused);
    EXPECT_TRUE(processEventsUntil([&] { return shownTexts() == QStringList{refused}; }));
    for (QMessageBox* box : shown())
        box->buttons().constFirst()->click();
    EXPECT_TRUE(processEventsUntil([&] { return shownTexts().isEmpty(); }));
}
