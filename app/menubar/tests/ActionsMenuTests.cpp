/*
 * Checks which entries ActionsMenuCreator offers for given captures and how a choice gets back to
 * the delegate. A table of MenuCase rows drives the first test, and captures() turns each row's
 * file names and states into the creator's input. The TEST_F tests share that fixture but run
 * without a row, so they must not call GetParam(). The last test needs no menu and covers only the
 * conversion between actions and their raw strings.
 */
#include "app/menubar/ActionsMenuCreator.h"
#include "app/menubar/tests/MenuBarTestEnvironment.h"

#include <QKeyEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using enum ScreenCaptureAction;

// Records the actions chosen in a menu.
class RecordingMenuDelegate : public QObject, public ActionMenuDelegate {
public:
    void actionMenu(ActionMenu& menu, const MenuAction& action) override
    {
        // An entry of another kind is left out of choices, so a test that counts them sees only
        // capture actions.
        if (const auto* chosen = dynamic_cast<const ScreenCaptureMenuAction*>(&action))
            choices.append({&menu, chosen->action()});
    }

    QList<std::pair<ActionMenu*, ScreenCaptureAction>> choices;
};

// One row of the table: the first four fields are the input, the last is the expected result.
struct MenuCase {
    QStringList files;
    // One state per file, in the same order; when there are fewer states than files, the last one
    // stands for the rest.
    QList<ShareState> states;
    bool signedIn;
    bool selectionMenu;
    // In menu order, which the test compares too.
    QList<ScreenCaptureAction> actions;
};

// "png_uploaded_signedIn_item", "png_gif_error_signedIn_selection", ...
std::string menuCaseName(const ::testing::TestParamInfo<MenuCase>& info)
{
    const MenuCase& menuCase = info.param;
    QStringList parts;
    for (const QString& file : menuCase.files)
        parts.append(file.section(QLatin1Char('.'), -1));
    // The row without files would otherwise give a name that starts with its state.
    if (parts.isEmpty())
        parts.append(QStringLiteral("none"));
    for (ShareState state : menuCase.states)
        parts.append(rawValue(state));
    parts.append(menuCase.signedIn ? QStringLiteral("signedIn") : QStringLiteral("signedOut"));
    parts.append(menuCase.selectionMenu ? QStringLiteral("selection") : QStringLiteral("item"));
    // GoogleTest needs a unique name for each row, and the index ensures it even if two rows share
    // kinds, states and flags. The first row ends in "_0".
    return parts.join(QLatin1Char('_')).toStdString() + "_" + std::to_string(info.index);
}

class ActionsMenuTest : public tests::MenuBarTestEnvironment, public ::testing::WithParamInterface<MenuCase> {
protected:
    QList<ActionsMenuCreator::CaptureAndState> captures(const QStringList& files, const QList<ShareState>& states) const
    {
        QList<ActionsMenuCreator::CaptureAndState> list;
        for (qsizetype index = 0; index < files.size(); ++index)
            list.append({store->screenCapture(QUrl::fromLocalFile(QStringLiteral("/captures/") + files.at(index))),
                         states.value(index, states.constLast())});
        return list;
    }
};

TEST_P(ActionsMenuTest, OffersTheActionsOfTheCapturesKindsAndStates)
{
    const MenuCase& menuCase = GetParam();
    RecordingMenuDelegate delegate;
    const std::shared_ptr<ActionMenu> menu = ActionsMenuCreator().menu(
        captures(menuCase.files, menuCase.states), menuCase.signedIn, menuCase.selectionMenu, &delegate);

    QList<ScreenCaptureAction> shown;
    // A cast to a reference throws std::bad_cast for an entry of another kind, which fails the
    // test instead of skipping the entry.
    for (const std::shared_ptr<const MenuAction>& action : menu->menuActions())
        shown.append(dynamic_cast<const ScreenCaptureMenuAction&>(*action).action());
    EXPECT_EQ(shown, menuCase.actions);
    // The menu must hold one QAction per expected action, so an added separator would fail here
    // even though the list above matches.
    EXPECT_EQ(menu->actions().size(), menuCase.actions.size());
}

// The rows are easiest to read in pairs. The first two differ only in the menu kind: signed in,
// the selection menu loses editImage, while the signed-out selection of one PNG keeps it. Two
// captures that are both uploaded offer deleteFromS3, but one uploaded and one notUploaded leave
// just show and delete_. trim and convertToGIF appear only for the MP4 rows with a single file.
INSTANTIATE_TEST_SUITE_P(
    Menus, ActionsMenuTest,
    ::testing::Values(
        MenuCase{{"a.png"}, {ShareState::uploaded}, true, false, {editImage, copy, copyLink, show, delete_, deleteFromS3}},
        MenuCase{{"a.png"}, {ShareState::uploaded}, true, true, {copy, copyLink, show, delete_, deleteFromS3}},
        MenuCase{{"a.mp4"}, {ShareState::cancelled}, true, false,
                 {copy, show, delete_, uploadAgain, trim, convertToGIF}},
        MenuCase{{"a.mp4"}, {ShareState::uploading}, true, false,
                 {copy, show, delete_, cancelUpload, trim, convertToGIF}},
        MenuCase{{"a.jpg"}, {ShareState::preparingForUploading}, true, false, {editImage, copy, show, delete_}},
        MenuCase{{"a.gif"}, {ShareState::notUploaded}, true, false, {copy, show, delete_, uploadAgain}},
        MenuCase{{"a.gif"}, {ShareState::unknown}, true, false, {copy, show, delete_}},
        MenuCase{{"a.pdf"}, {ShareState::error}, false, false, {open, show, copy}},
        MenuCase{{"a.png"}, {ShareState::unknown}, false, true, {editImage, open, show, copy}},
        MenuCase{{"a.mp4"}, {ShareState::unknown}, false, false, {open, show, copy, trim, convertToGIF}},
        MenuCase{{"a.png", "b.png", "c.mp4"}, {ShareState::uploaded}, false, true, {open, show, copy}},
        MenuCase{{"a.png", "b.png"}, {ShareState::uploaded, ShareState::notUploaded}, true, true, {show, delete_}},
        MenuCase{{"a.png", "b.gif"}, {ShareState::uploaded}, true, true, {show, delete_, deleteFromS3}},
        MenuCase{{"a.png", "b.gif"}, {ShareState::uploading}, true, true, {show, delete_, cancelUpload}},
        MenuCase{{"a.png", "b.gif"}, {ShareState::error}, true, true, {show, delete_, uploadAgain}},
        MenuCase{{"a.png", "b.gif"}, {ShareState::unknown}, true, true, {show, delete_}},
        MenuCase{{"a.png", "b.gif"}, {ShareState::preparingForUploading}, true, true, {show, delete_}},
        MenuCase{{}, {ShareState::unknown}, true, false, {}}),
    menuCaseName);

TEST_F(ActionsMenuTest, TitlesUseThePluralKeysForSeveralCapturesAndShowTheBareKeyLetters)
{
    RecordingMenuDelegate delegate;
    const auto several = ActionsMenuCreator().menu(
        captures({QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png")}, {ShareState::unknown}),
        false, true, &delegate);
    QStringList keys;
    // The key is worked out here from the entry's action and the count 3, not read from the menu,
    // so this checks titleKey() for the actions the menu offers.
    for (const std::shared_ptr<const MenuAction>& action : several->menuActions())
        keys.append(titleKey(dynamic_cast<const ScreenCaptureMenuAction&>(*action).action(), 3));
    EXPECT_EQ(keys, (QStringList{QStringLiteral("screencaptureaction_open_plural"),
                                 QStringLiteral("screencaptureaction_show"),
                                 QStringLiteral("screencaptureaction_copy_plural")}));

    const auto single = ActionsMenuCreator().menu(captures({QStringLiteral("a.png")}, {ShareState::uploaded}), true,
                                                  false, &delegate);
    QStringList shortcuts;
    // A tab separates the title from the shortcut in an action's text, so field 1 is the letter;
    // an entry without a tab gives an empty string.
    for (QAction* item : single->actions())
        shortcuts.append(item->text().section(QLatin1Char('\t'), 1));
    // editImage, copy, copyLink, show, delete, deleteFromS3
    EXPECT_EQ(shortcuts, (QStringList{QStringLiteral("E"), QStringLiteral("C"), QString(), QString(),
                                      QStringLiteral("D"), QString()}));
    // Delete has one key for any of these counts, while a count of 0 takes the plural form, as the
    // next check shows.
    EXPECT_EQ(titleKey(delete_, 1), titleKey(delete_, 4));
    EXPECT_EQ(titleKey(copyLink, 0), QStringLiteral("screencaptureaction_copyLink_plural"));
}

TEST_F(ActionsMenuTest, ChoosingAnEntryOrTypingItsLetterReportsTheActionOnTheMenusCaptures)
{
    RecordingMenuDelegate delegate;
    const auto menu = ActionsMenuCreator().menu(captures({QStringLiteral("a.png")}, {ShareState::uploaded}), true,
                                                false, &delegate);
    // The represented object is a variant. An item menu holds a single capture, and get_if gives
    // null if it holds anything else.
    const auto* represented = std::get_if<std::shared_ptr<ScreenCapture>>(&menu->representedObject());
    ASSERT_NE(represented, nullptr);
    EXPECT_EQ((*represented)->fileURL(), QUrl::fromLocalFile(QStringLiteral("/captures/a.png")));

    // Index 3 is show, after editImage, copy and copyLink.
    menu->actions().at(3)->trigger();
    QKeyEvent typedD(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, QStringLiteral("d"));
    QCoreApplication::sendEvent(menu.get(), &typedD);
    // C alone is the letter of copy, but with Control held it must not choose anything; that is
    // why two choices are expected after three inputs.
    QKeyEvent typedCtrlC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    QCoreApplication::sendEvent(menu.get(), &typedCtrlC);

    // An assertion that stops the test, because the lines below read both elements.
    ASSERT_EQ(delegate.choices.size(), 2);
    EXPECT_EQ(delegate.choices.at(0).second, show);
    EXPECT_EQ(delegate.choices.at(1).second, delete_);
    EXPECT_EQ(delegate.choices.at(0).first, menu.get());
}

TEST_F(ActionsMenuTest, AMenuWhoseDelegateIsGoneReportsNothing)
{
    auto delegate = std::make_unique<RecordingMenuDelegate>();
    const auto menu = ActionsMenuCreator().menu(captures({QStringLiteral("a.png")}, {ShareState::uploaded}), true,
                                                false, delegate.get());
    delegate.reset();
    EXPECT_EQ(menu->menuDelegate(), nullptr);
    // There is no expectation after this: the trigger simply has to return without reaching the
    // destroyed delegate.
    menu->actions().constFirst()->trigger();
}

TEST(ScreenCaptureActionRawValues, EveryActionReadsBackFromItsRawValueAndNothingElseDoes)
{
    // The list is written by hand, so a new action is covered only once it is added here.
    for (ScreenCaptureAction action : {open, show, copy, copyLink, openLink, delete_, deleteFromS3, cancelUpload,
                                       uploadAgain, trim, editImage, convertToGIF})
        EXPECT_EQ(screenCaptureActionFromString(toString(action)), action);
    // The underscore only keeps the C++ name apart from the keyword; the raw value lacks it, and
    // reading back is exact, including letter case.
    EXPECT_EQ(toString(delete_), QStringLiteral("delete"));
    EXPECT_EQ(screenCaptureActionFromString(QStringLiteral("Delete")), std::nullopt);
    EXPECT_EQ(screenCaptureActionFromString(QStringLiteral("delete_")), std::nullopt);
}

} // namespace
} // namespace orvel
