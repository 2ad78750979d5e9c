#pragma once

#include "app/controls/ScrollableView.h"
#include "app/core/analytics/AnalyticsService.h"
#include "app/core/hotkeys/GlobalHotKeysService.h"
#include "app/core/hotkeys/HotKeySettingsService.h"
#include "app/core/system/AlertsPresenterService.h"
#include "app/settings/SettingsChildViewController.h"

#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"

#include <QList>
#include <QToolButton>

#include <optional>
#include <vector>

class QScrollArea;

namespace orvel {

class SettingsShortcutButton;

// A row of the shortcuts tab: its tag ties the row's buttons to the shortcut.
struct ShortcutItemModel {
    int tag = 0;
    ShortcutKey shortcutKey = ShortcutKey::selectShortcut;
};

// Shows, records, removes and restores the combination of every shortcut
// people can change, in five sections: global keys, the capture list, the
// pinned editor, capturing and recording, annotations. A click on a
// combination starts recording; the next key press with its modifiers
// becomes the combination unless it is refused (1 to 5 or Escape alone, or a
// combination another shortcut of its group holds), which leaves recording
// on. While the tab shows, the desktop-wide shortcuts let their keys go, so
// pressing one records it instead of running it; they come back, as stored
// then, when the tab goes.
class SettingsShortcutsViewController final : public SettingsChildViewController, public ScrollableView {
    Q_OBJECT

public:
    explicit SettingsShortcutsViewController(QWidget* parent = nullptr);
    // Gives the desktop-wide shortcuts back when the tab goes while it shows.
    ~SettingsShortcutsViewController() override;

    QScrollArea* scrollView() const override { return m_scrollView; }
    QWidget* clipView() const override { return m_clipView; }

    // The rows' parts, in row order.
    const QList<QLabel*>& labels() const { return m_labels; }
    const QList<SettingsShortcutButton*>& buttons() const { return m_buttons; }
    const QList<QToolButton*>& removeShortcutButtons() const { return m_removeShortcutButtons; }
    const QList<QToolButton*>& resetDefaultsButtons() const { return m_resetDefaultsButtons; }
    QPushButton* resetAllButton() const { return m_resetAllButton; }
    QPushButton* deleteAllButton() const { return m_deleteAllButton; }
    // The row that records, if any.
    std::optional<ShortcutItemModel> editingItemModel() const { return m_editingItemModel; }
    // Says under a row why the combination given there was refused; none
    // until one was.
    QLabel* refusalLabel() const { return m_refusalLabel; }

protected:
    void setupLayout() override;
    void updateControls() override;

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Section {
        const char* headingKey;
        const std::vector<ShortcutKey>& keys;
    };
    static const std::vector<Section>& sections();

    QWidget* makeDocumentView();
    QWidget* makeFooter();
    void addShortcutRow(QVBoxLayout* document, const ShortcutItemModel& item, bool firstInSection);

    void takeScreenshotEditHotKeyButtonTapped(int tag);
    void removeShortcutHotKeyButtonTapped(int tag);
    void restoreDefaultHotKey(int tag);
    void storeDefault(int tag, ShortcutKey key);
    void resetAllPressed();
    void deleteAllShortcuts();
    // After every shortcut changed at once: the rows show them and the hot keys follow.
    void shortcutsReplaced();
    void keyDown(const QKeyEvent& event);

    std::optional<ShortcutItemModel> item(int tag) const;
    // Asks the question of the keys' prefix ("shortcuts_settings_reset" asks
    // "shortcuts_settings_reset_alert_title"); runs `confirmed` on a yes while
    // the tab is still there.
    void confirm(const QString& prefix, const std::function<void()>& confirmed);
    // Writes the combination (none removes it).
    void store(const std::optional<KeyCombo>& combo, ShortcutKey key);
    // Ends recording, shows the row's combination as stored and announces
    // the change.
    void finishEditing(int tag, ShortcutKey key);
    // Ends recording with the row as stored, announcing nothing.
    void cancelEditing();
    void stopRecording();
    // Shows the row as stored, announcing nothing.
    void refreshRow(const ShortcutItemModel& item);
    // Tells under the row why what was given there was refused, until the
    // next change of the shortcuts or of recording.
    void showRefusal(int tag, const QString& reason);
    void hideRefusal();
    void suspendGlobalHotKeys();
    void resumeGlobalHotKeys();

    Injected<LogService> m_logService{QStringLiteral("logService")};
    Injected<HotKeySettingsService> m_hotKeySettings{QStringLiteral("hotkeySettingsService")};
    Injected<AnalyticsService> m_analyticsService{QStringLiteral("analyticsService")};
    Injected<GlobalHotKeysService> m_globalHotKeysService{QStringLiteral("globalHotKeysService")};
    Injected<AlertsPresenterService> m_alertsPresenterService{QStringLiteral("alertsPresenterService")};

    QScrollArea* m_scrollView = nullptr;
    QWidget* m_clipView = nullptr;
    QWidget* m_footer = nullptr;
    QPushButton* m_resetAllButton = nullptr;
    QPushButton* m_deleteAllButton = nullptr;
    std::optional<ShortcutItemModel> m_editingItemModel;
    QList<QLabel*> m_labels;
    QList<SettingsShortcutButton*> m_buttons;
    QList<QToolButton*> m_removeShortcutButtons;
    QList<QToolButton*> m_resetDefaultsButtons;
    QVBoxLayout* m_document = nullptr;
    QList<QLayout*> m_rows;
    QLabel* m_refusalLabel = nullptr;
    std::vector<ShortcutItemModel> m_items;
    bool m_globalHotKeysSuspended = false;
};

} // namespace orvel
