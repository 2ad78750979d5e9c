#include "app/core/system/AlertsPresenter.h"
#include "app/core/system/OpenAlerts.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include "Platform/dispatch/MainQueue.h"
#include "Platform/testing/EventLoop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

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
};

// Answers the next alert that opens, from inside its modal loop: records what
// it shows, then presses the button at the index (or Escape when negative).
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
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        m_poll.stop();
        SeenAlert seen{box->text(), box->informativeText(), {}, box->windowModality(),
                       box->thread() == QCoreApplication::instance()->thread() && MainQueue::isMainThread()};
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

TEST(AlertsPresenterTest, ErrorMessageFromAWorkerThreadReturnsAtOnceAndShowsOnTheMainThread)
{
    AlertsPresenter presenter;
    AlertAnswerer answerer(0);
    std::thread worker([&] { presenter.showError(QStringLiteral("Upload failed: disk full")); });
    worker.join();
    EXPECT_FALSE(answerer.answered()) << "the alert must wait for the main thread";

    ASSERT_TRUE(processEventsUntil([&] { return answerer.answered(); }));
    processEventsUntil([] { return QApplication::activeModalWidget() == nullptr; });
    const SeenAlert& seen = answerer.seen();
    EXPECT_TRUE(seen.onMainThread);
    EXPECT_EQ(seen.modality, Qt::ApplicationModal);
    EXPECT_EQ(seen.text, errorTitle());
    EXPECT_NE(seen.text, QStringLiteral("alertspresenter_error_title"));
    EXPECT_EQ(seen.informativeText, QStringLiteral("Upload failed: disk full"));
    EXPECT_EQ(seen.buttons, QStringList{closeTitle()});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(AlertsPresenterTest, TextsFromOutsideAreShownAsWrittenNotAsMarkup)
{
    AlertsPresenter presenter;
    AlertAnswerer error(0);
    presenter.showError(QStringLiteral("a\n<b>bold</b>"));
    ASSERT_TRUE(error.answered());
    EXPECT_EQ(error.seen().informativeText, QStringLiteral("a\n<b>bold</b>"));
    EXPECT_TRUE(error.seen().plainText);

    AlertAnswerer question(0);
    presenter.showAlert(QStringLiteral("Delete <i>shot.png</i>?"), QStringLiteral("<a href=\"x\">x</a>"),
                        QStringLiteral("Delete"), QStringLiteral("Cancel"));
    ASSERT_TRUE(question.answered());
    EXPECT_TRUE(question.seen().plainText);
}

TEST(AlertsPresenterTest, ErrorWithAnEmptyDescriptionShowsOnlyTheTitle)
{
    AlertsPresenter presenter;
    AlertAnswerer answerer(0);
    presenter.showError(ErrorValue(QString()));

    ASSERT_TRUE(answerer.answered());
    EXPECT_EQ(answerer.seen().text, errorTitle());
    EXPECT_EQ(answerer.seen().informativeText, QString());
}

TEST(AlertsPresenterTest, QuestionReturnsTheResponseOfTheButtonPressed)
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
        const AlertResponse response = presenter.showAlert(QStringLiteral("Restore default shortcuts?"), testCase.message,
                                                           QStringLiteral("Restore"), QStringLiteral("Cancel"));
        ASSERT_TRUE(answerer.answered());
        EXPECT_EQ(response, testCase.expected);
        EXPECT_EQ(static_cast<int>(response), testCase.expected == AlertResponse::firstButton ? 1000 : 1001);
        EXPECT_EQ(answerer.seen().text, QStringLiteral("Restore default shortcuts?"));
        EXPECT_EQ(answerer.seen().informativeText, testCase.message.value_or(QString()));
        EXPECT_EQ(answerer.seen().buttons, (QStringList{QStringLiteral("Restore"), QStringLiteral("Cancel")}));
    }
}

// A full-screen capture puts the open alerts aside: hidden, the question
// blocks no window and waits on, and once back it still gives its answer.
TEST(AlertsPresenterTest, AQuestionPutAsideWaitsHiddenAndAnswersOnceBack)
{
    AlertsPresenter presenter;
    bool putAside = false;
    QTimer::singleShot(0, [&] {
        QPointer<QMessageBox> alert;
        const auto answerAnyway = qScopeGuard([&] {
            if (alert)
                alert->reject();
        });
        ASSERT_TRUE(processEventsUntil([&] {
            alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return alert && alert->isVisible();
        }));
        std::unique_ptr<OpenAlerts::Aside> aside = OpenAlerts::putAside();
        ASSERT_FALSE(aside->isEmpty());
        EXPECT_FALSE(alert->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        QCoreApplication::processEvents();
        ASSERT_FALSE(alert.isNull()) << "hidden, the alert is still open";
        putAside = true;

        aside.reset();
        EXPECT_TRUE(alert->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), alert.data());
        alert->buttons().at(0)->click();
    });
    const AlertResponse response = presenter.showAlert(QStringLiteral("Replace the file?"), std::nullopt,
                                                       QStringLiteral("Replace"), QStringLiteral("Cancel"));
    EXPECT_TRUE(putAside);
    EXPECT_EQ(response, AlertResponse::firstButton);
    EXPECT_TRUE(OpenAlerts::putAside()->isEmpty()) << "an answered alert is no longer open";
}

} // namespace
