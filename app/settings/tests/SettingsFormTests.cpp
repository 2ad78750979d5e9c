/*
 * Builds a small settings form of three rows and checks the layout and control handling that it
 * inherits. load() has the form make its rows and fill its controls; the test then compares
 * positions with the base class's offsets and clicks a checkbox to see its action run.
 */
#include "app/settings/SettingsChildViewController.h"

#include "SettingsTestSupport.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// A form of rows with titles of very different widths.
class RowsForm final : public SettingsChildViewController {
public:
    QList<QLabel*> titles;
    QList<QCheckBox*> checkboxes;
    int pressed = 0;

protected:
    void setupLayout() override
    {
        for (const char* title : {"A:", "A much, much longer title:", "Mid-sized title:"}) {
            titles.append(makeLabel(QString::fromLatin1(title)));
            checkboxes.append(makeCheckbox(&RowsForm::checkboxPressed));
            addRow(titles.back(), checkboxes.back());
        }
    }
    // Changes a checkbox from code, which must not count as a press; the test checks that pressed
    // is still 0 afterwards.
    void updateControls() override { checkboxes.front()->setChecked(true); }

private:
    void checkboxPressed() { ++pressed; }
};

TEST(SettingsForm, RowsStackFromTheTopWithTheirControlsInOneColumn)
{
    RowsForm form;
    form.resize(500, 300);
    // The form stands alone here, with no tabbed controller around it, so the test loads it
    // itself, before it shows.
    form.load();
    testing::showAndWait(&form);

    EXPECT_EQ(form.titles.front()->y(), SettingsChildViewController::defaultTopOffset);
    for (int row = 0; row < form.titles.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(form.titles[row]->x(), SettingsChildViewController::defaultLeadingOffset);
        // Mapped to the form, so the position holds even if the checkbox lies inside another
        // widget of its row.
        EXPECT_EQ(form.checkboxes[row]->mapTo(&form, QPoint()).x(), SettingsChildViewController::defaultControlOffset);
        EXPECT_TRUE(form.checkboxes[row]->text().isEmpty()) << "the title column carries the text";
        if (row > 0) {
            // QRect::bottom() is the last line inside, so the row ends one further down.
            const int previousBottom = form.titles[row - 1]->geometry().bottom() + 1;
            EXPECT_GE(form.titles[row]->y(), previousBottom + SettingsChildViewController::defaultBottomOffset);
        }
    }

    // The controls were filled after they were made, without running their
    // actions; a click runs it.
    EXPECT_TRUE(form.checkboxes.front()->isChecked());
    EXPECT_EQ(form.pressed, 0);
    testing::clickWithPointer(form.checkboxes[1]);
    EXPECT_TRUE(testing::processEventsUntil([&] { return form.pressed == 1; }));
}

} // namespace
} // namespace orvel
