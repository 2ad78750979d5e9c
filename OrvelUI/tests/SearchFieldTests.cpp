/*
 * Checks a search field on a live display: where its text line sits, whether it claims the editing
 * keys ahead of its window, and how its icons and clear button follow palette and text. The
 * shortcut test uses a fixture whose window holds rival actions on the same keys, all raising one
 * counter, so a key lost to the window shows up as a count. The field has to be shown and focused
 * before keys are sent; results are then read from its text, the clipboard and that counter.
 */
#include "OrvelUI/search/EditableSearchField.h"

#include "TestWidgets.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::showAndExpose;

TEST(EditableSearchField, ItsTextLineStartsSevenPixelsBelowTheTopWhateverTheFont)
{
    // QLineEdit has no public call for its text rectangle, so the input-method cursor rectangle
    // stands for it. The hint is read after the font is set, so the height belongs to the size
    // under test.
    for (const int pixelSize : {11, 13, 20}) {
        SCOPED_TRACE(pixelSize);
        EditableSearchField field;
        QFont font = field.font();
        font.setPixelSize(pixelSize);
        field.setFont(font);
        field.resize(field.sizeHint());
        showAndExpose(field);

        EXPECT_EQ(field.inputMethodQuery(Qt::ImCursorRectangle).toRect().top(), EditableSearchField::textTop);
        EXPECT_GE(field.height(), EditableSearchField::textTop + field.fontMetrics().height())
            << "the field is tall enough for its text line";
    }
}

// The menu-bar window has actions of its own on the same keys (copy a
// capture, undo a deletion); the field must still edit its text with them.
class SearchFieldEditingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&m_window);
        m_field = new EditableSearchField;
        layout->addWidget(m_field);
        for (const QKeySequence::StandardKey key : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                                                     QKeySequence::Undo, QKeySequence::Redo, QKeySequence::SelectAll}) {
            auto* action = new QAction(&m_window);
            action->setShortcut(key);
            QObject::connect(action, &QAction::triggered, [this] { ++m_windowActions; });
            m_window.addAction(action);
        }
        showAndExpose(m_window);
        // Window-wide shortcuts match only in the active window, and the field needs the focus to
        // edit. A count of 0 means something only when the actions could have fired.
        m_window.activateWindow();
        m_field->setFocus();
        // The clipboard outlives a test, so old text could otherwise pass for a fresh copy.
        QGuiApplication::clipboard()->clear();
    }

    // QTest offers a key to the window's shortcuts before delivering it, so the field must claim
    // it first through its ShortcutOverride event.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(m_field, key, modifiers);
    }

    QWidget m_window;
    EditableSearchField* m_field = nullptr;
    int m_windowActions = 0;
};

TEST_F(SearchFieldEditingTest, TheEditingShortcutsWorkInTheField)
{
    QTest::keyClicks(m_field, QStringLiteral("invoice"));

    struct Step { const char* name; Qt::Key key; Qt::KeyboardModifiers modifiers; QString text; QString clipboard; };
    // The steps form a chain, each starting from the state the one before left. The second paste
    // lands at the cursor after the first, giving "invoiceinvoice"; undo takes back that paste
    // alone, and redo restores it.
    const Step steps[] = {
        {"select all, copy", Qt::Key_C, Qt::ControlModifier, "invoice", "invoice"},
        {"cut", Qt::Key_X, Qt::ControlModifier, "", "invoice"},
        {"paste", Qt::Key_V, Qt::ControlModifier, "invoice", "invoice"},
        {"paste again", Qt::Key_V, Qt::ControlModifier, "invoiceinvoice", "invoice"},
        {"undo", Qt::Key_Z, Qt::ControlModifier, "invoice", "invoice"},
        {"redo", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "invoiceinvoice", "invoice"},
    };
    press(Qt::Key_A);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Selecting again makes the cut take the whole text, whatever the copy left selected.
        if (step.key == Qt::Key_X)
            press(Qt::Key_A);
        press(step.key, step.modifiers);
        EXPECT_EQ(m_field->text(), step.text);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), step.clipboard);
    }
    EXPECT_EQ(m_windowActions, 0) << "the field, not the window, takes the editing keys";
}

TEST(EditableSearchField, TheMagnifierAndTheClearButtonFollowThePalette)
{
    EditableSearchField field;
    ASSERT_EQ(field.actions().size(), 2);
    // The darkest and the lightest opaque pixel of each action's icon.
    const auto iconLightness = [&field](int index) {
        const QImage icon = field.actions().at(index)->icon().pixmap(16).toImage();
        int darkest = 255;
        int lightest = 0;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                const QColor pixel = icon.pixelColor(x, y);
                if (pixel.alpha() == 255) {
                    darkest = std::min(darkest, pixel.lightness());
                    lightest = std::max(lightest, pixel.lightness());
                }
            }
        }
        return std::pair{darkest, lightest};
    };

    for (const int index : {0, 1}) {
        SCOPED_TRACE(qPrintable(field.actions().at(index)->objectName()));
        QPalette palette = field.palette();
        palette.setColor(QPalette::PlaceholderText, QColor(40, 40, 40));
        field.setPalette(palette);
        // The lightest pixel bounds the whole icon from above: a tint of grey 40 must stay under
        // 80. The light case below mirrors this with the darkest pixel, 220 against 180.
        EXPECT_LT(iconLightness(index).second, 80);

        palette.setColor(QPalette::PlaceholderText, QColor(220, 220, 220));
        field.setPalette(palette);
        EXPECT_GT(iconLightness(index).first, 180);
    }
}

TEST(EditableSearchField, TheClearButtonShowsWithTextAndEmptiesTheFieldAsAnEdit)
{
    EditableSearchField field;
    showAndExpose(field);
    QAction* clearButton = field.findChild<QAction*>(QStringLiteral("clearAction"));
    ASSERT_NE(clearButton, nullptr);
    EXPECT_FALSE(clearButton->isVisible());

    QTest::keyClicks(&field, QStringLiteral("invoice"));
    EXPECT_TRUE(clearButton->isVisible());

    QStringList edits;
    // QLineEdit sends textEdited for user edits but not for setText. Connecting after the typing
    // leaves the clear button's own signal as the one entry, an empty string.
    QObject::connect(&field, &QLineEdit::textEdited, [&edits](const QString& text) { edits.append(text); });
    clearButton->trigger();
    EXPECT_EQ(field.text(), QString());
    EXPECT_EQ(edits, QStringList{QString()});
    EXPECT_FALSE(clearButton->isVisible());
}
