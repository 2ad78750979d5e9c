#pragma once

#include "app/core/settings/InputSettings.h"
#include "app/settings/SettingsTabbedViewController.h"

#include "SettingsTestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>

#include <gtest/gtest.h>

namespace orvel::testing {

// The settings services with the real capture-input settings.
struct SettingsTabServices : SettingsServices {
    SettingsTabServices()
    {
        ServiceContainer::shared().registerInstance<InputSettingsService>(QStringLiteral("inputSettingsService"),
                                                                          inputSettings);
    }

    std::shared_ptr<InputSettings> inputSettings = std::make_shared<InputSettings>();
};

// The settings window offering the one tab, made as the application makes
// it, over the real settings of the test's home.
template <class Tab, SettingsTab shownTabID>
class SettingsTabTest : public ::testing::Test {
protected:
    void TearDown() override { m_window.reset(); }

    // Shows the window and waits for it.
    void open()
    {
        m_window = std::make_unique<SettingsWindowController>(
            QList<SettingsTabPage>{{shownTabID, [] { return new Tab; }}});
        showAndWait(m_window.get());
    }
    // The tab's form as the window shows it now.
    Tab& tab() const { return *qobject_cast<Tab*>(m_window->tabbedViewController()->childViewController()); }
    // Selects the tab again, which makes its form anew from the settings.
    void reselect() { m_window->tabbedViewController()->select(shownTabID); }

    SettingsTabServices m_services;
    std::unique_ptr<SettingsWindowController> m_window;
};

// Clicks the checkbox with the pointer and waits until it changed.
inline void toggleWithPointer(QCheckBox* checkbox)
{
    const bool was = checkbox->isChecked();
    clickWithPointer(checkbox);
    ASSERT_TRUE(processEventsUntil([&] { return checkbox->isChecked() != was; })) << "the click did not arrive";
}

// Opens the pop-up with the pointer and clicks the entry of the title.
inline void chooseWithPointer(QComboBox* popup, const QString& title)
{
    const int row = popup->findText(title);
    ASSERT_GE(row, 0) << "no entry " << title.toStdString();
    clickWithPointer(popup);
    QAbstractItemView* list = popup->view();
    ASSERT_TRUE(processEventsUntil([&] { return list->isVisible(); })) << "the pop-up did not open";
    // The list ignores a release within a double-click's time of opening,
    // as the release of the press that opened it.
    processEventsFor(std::chrono::milliseconds(QApplication::doubleClickInterval() + 100));
    const QRect entry = list->visualRect(list->model()->index(row, 0));
    // The entry's row may be wider than the list shows: aim at the list's middle.
    XInput::click(list->viewport()->mapToGlobal(QPoint(list->viewport()->width() / 2, entry.center().y())));
    ASSERT_TRUE(processEventsUntil([&] { return !list->isVisible(); })) << "the pop-up stayed open";
    ASSERT_EQ(popup->currentIndex(), row);
}

inline QStringList entryTitles(const QComboBox* popup)
{
    QStringList titles;
    for (int row = 0; row < popup->count(); ++row)
        titles.append(popup->itemText(row));
    return titles;
}

} // namespace orvel::testing
