#include "app/settings/SettingsShortcutsViewController.h"

#include "app/core/NotificationNames.h"
#include "app/core/hotkeys/KeyPress.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "app/settings/SettingsShortcutButton.h"
#include "app/settings/SettingsShortcutHeadlineView.h"
#include "app/settings/SettingsShortcutsViewFabric.h"

#include "Platform/notifications/NotificationCenter.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace orvel {

namespace {

constexpr int headlineInset = 5;
constexpr int headlineSpacing = 13;
constexpr int firstRowSpacing = 15;
constexpr int rowSpacing = 10;
constexpr int documentBottomMargin = 10;
constexpr int rowButtonsSpacing = 5;
constexpr int footerSpacing = 11;
constexpr int footerButtonsSpacing = 10;
constexpr int refusalSpacing = 3;

bool contains(const std::vector<ShortcutKey>& keys, ShortcutKey key)
{
    return std::find(keys.cbegin(), keys.cend(), key) != keys.cend();
}

std::vector<ShortcutKey> joined(const std::vector<ShortcutKey>& first, const std::vector<ShortcutKey>& second)
{
    std::vector<ShortcutKey> keys = first;
    keys.insert(keys.end(), second.cbegin(), second.cend());
    return keys;
}

std::vector<ShortcutKey> allButPinnedEditorKeys()
{
    std::vector<ShortcutKey> keys;
    std::copy_if(ShortcutKeys::all().cbegin(), ShortcutKeys::all().cend(), std::back_inserter(keys),
                 [](ShortcutKey key) { return !contains(ShortcutKeys::imageEditorKeys(), key); });
    return keys;
}

std::vector<ShortcutKey> without(std::vector<ShortcutKey> keys, ShortcutKey key)
{
    std::erase(keys, key);
    return keys;
}

// The shortcuts whose combinations a recorded one may not repeat: those that
// can be live at the same time as the key. The pinned editor's keys live
// only beside the global ones; the capture list's only beside the global
// ones too, so a list key may repeat an annotation key.
std::vector<ShortcutKey> recordingConflictGroup(ShortcutKey key)
{
    if (contains(ShortcutKeys::imageEditorKeys(), key))
        return without(joined(ShortcutKeys::imageEditorKeys(), ShortcutKeys::globalKeys()), key);
    if (contains(ShortcutKeys::menuBarListKeys(), key))
        return without(joined(ShortcutKeys::globalKeys(), ShortcutKeys::menuBarListKeys()), key);
    return without(allButPinnedEditorKeys(), key);
}

// Restoring a default is stricter for the capture list's keys: their
// defaults may not repeat any key outside the pinned editor.
std::vector<ShortcutKey> restoringConflictGroup(ShortcutKey key)
{
    if (contains(ShortcutKeys::imageEditorKeys(), key))
        return without(joined(ShortcutKeys::imageEditorKeys(), ShortcutKeys::globalKeys()), key);
    return without(allButPinnedEditorKeys(), key);
}

// 1 to 5 choose colours: alone they would take those keys away. (Escape,
// which leaves the capture, ends recording before it is looked at.)
bool isForbiddenAlone(HotKeyChar key)
{
    switch (key) {
    case HotKeyChar::one:
    case HotKeyChar::two:
    case HotKeyChar::three:
    case HotKeyChar::four:
    case HotKeyChar::five:
        return true;
    default:
        return false;
    }
}

// A modifier pressed alone starts a combination; it is none itself.
bool isModifierKey(HotKeyChar key)
{
    switch (key) {
    case HotKeyChar::command:
    case HotKeyChar::shift:
    case HotKeyChar::capsLock:
    case HotKeyChar::option:
    case HotKeyChar::control:
    case HotKeyChar::rightCommand:
    case HotKeyChar::rightShift:
    case HotKeyChar::rightOption:
    case HotKeyChar::rightControl:
    case HotKeyChar::function:
        return true;
    default:
        return false;
    }
}

} // namespace

SettingsShortcutsViewController::SettingsShortcutsViewController(QWidget* parent) : SettingsChildViewController(parent)
{
    // Recording makes the tab itself take the keyboard.
    setFocusPolicy(Qt::ClickFocus);
}

SettingsShortcutsViewController::~SettingsShortcutsViewController()
{
    resumeGlobalHotKeys();
}

const std::vector<SettingsShortcutsViewController::Section>& SettingsShortcutsViewController::sections()
{
    static const std::vector<Section> list{
        {"shorcuts_settings_global_title", ShortcutKeys::globalKeys()},
        {"Menu Bar", ShortcutKeys::menuBarListKeys()},
        {"shortcuts_settings_pinned_window", ShortcutKeys::imageEditorKeys()},
        {"shortcuts_settings_screencapture_config", ShortcutKeys::captureKeys()},
        {"shortcuts_settings_annotations", ShortcutKeys::annotationKeys()},
    };
    return list;
}

void SettingsShortcutsViewController::setupLayout()
{
    m_scrollView = new QScrollArea;
    m_clipView = new QWidget;
    // A click in the list must not take the keyboard from a recording row.
    m_scrollView->setFocusPolicy(Qt::NoFocus);
    m_footer = makeFooter();
    m_footer->setParent(this);
    embedInScrollView(this, m_scrollView, m_clipView, -m_footer->sizeHint().height());
    pinDocumentView(makeDocumentView(), m_scrollView, m_clipView);
    // The footer joined the window before the rows; Tab reaches it after
    // them, as it stands below them.
    setTabOrder(m_buttons.constLast(), m_resetAllButton);
    setTabOrder(m_resetAllButton, m_deleteAllButton);
}

QWidget* SettingsShortcutsViewController::makeDocumentView()
{
    auto* document = new QWidget;
    auto* layout = new QVBoxLayout(document);
    m_document = layout;
    layout->setContentsMargins(0, 0, 0, documentBottomMargin);
    layout->setSpacing(0);
    for (const Section& section : sections()) {
        auto* headline = new QHBoxLayout;
        headline->setContentsMargins(headlineInset, 0, headlineInset, 0);
        headline->addWidget(makeHeadline(localised(section.headingKey)));
        layout->addSpacing(m_items.empty() ? 0 : headlineSpacing);
        layout->addLayout(headline);
        bool firstRow = true;
        for (ShortcutKey key : section.keys) {
            const ShortcutItemModel item{int(m_items.size()), key};
            m_items.push_back(item);
            addShortcutRow(layout, item, firstRow);
            firstRow = false;
        }
    }
    return document;
}

void SettingsShortcutsViewController::addShortcutRow(QVBoxLayout* document, const ShortcutItemModel& item, bool firstInSection)
{
    QLabel* label = makeLabel(ShortcutKeys::title(item.shortcutKey) + QLatin1Char(':'));
    const int tag = item.tag;
    SettingsShortcutButton* button =
        SettingsShortcutsViewFabric::makeShortcutButton(this, [this, tag] { takeScreenshotEditHotKeyButtonTapped(tag); });
    QToolButton* remove =
        SettingsShortcutsViewFabric::makeRemoveButton(this, [this, tag] { removeShortcutHotKeyButtonTapped(tag); });
    QToolButton* restore = SettingsShortcutsViewFabric::makeRestoreButton(this, [this, tag] { restoreDefaultHotKey(tag); });

    // The title column ends where the fields begin; a longer title (a larger
    // font) goes on in a second line.
    label->setFixedWidth(defaultControlOffset - defaultLeadingOffset);
    label->setWordWrap(true);
    // The first title is 15 below the heading, the others 10 below the title
    // above; the taller combination field is centred on its title and takes
    // its overhang from those gaps.
    const int overhang = std::max(0, button->height() - label->heightForWidth(label->width())) / 2;
    const int spacing = firstInSection ? firstRowSpacing - overhang : rowSpacing - 2 * overhang;
    auto* row = new QHBoxLayout;
    row->setContentsMargins(defaultLeadingOffset, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(label);
    row->addWidget(button);
    row->addSpacing(rowButtonsSpacing);
    row->addWidget(remove);
    row->addSpacing(1);
    row->addWidget(restore);
    row->addStretch();
    document->addSpacing(std::max(0, spacing));
    document->addLayout(row);

    m_rows.append(row);
    m_labels.append(label);
    m_buttons.append(button);
    m_removeShortcutButtons.append(remove);
    m_resetDefaultsButtons.append(restore);
}

QWidget* SettingsShortcutsViewController::makeFooter()
{
    m_resetAllButton = makeButton(localised("shortcuts_settings_reset_all"), &SettingsShortcutsViewController::resetAllPressed);
    m_deleteAllButton =
        makeButton(localised("shortcuts_settings_delete_all"), &SettingsShortcutsViewController::deleteAllShortcuts);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(footerButtonsSpacing);
    buttons->addStretch();
    buttons->addWidget(m_resetAllButton);
    buttons->addWidget(m_deleteAllButton);
    buttons->addStretch();

    auto* footer = new QWidget;
    auto* layout = new QVBoxLayout(footer);
    layout->setContentsMargins(headlineInset, 1, headlineInset, 0);
    layout->setSpacing(0);
    layout->addWidget(makeSeparator());
    layout->addSpacing(footerSpacing);
    layout->addLayout(buttons);
    layout->addStretch();
    return footer;
}

void SettingsShortcutsViewController::resizeEvent(QResizeEvent* event)
{
    SettingsChildViewController::resizeEvent(event);
    if (m_footer) {
        const int height = m_footer->sizeHint().height();
        m_footer->setGeometry(0, this->height() - height, width(), height);
    }
}

void SettingsShortcutsViewController::updateControls()
{
    for (const ShortcutItemModel& item : m_items)
        refreshRow(item);
}

bool SettingsShortcutsViewController::event(QEvent* event)
{
    if (m_editingItemModel) {
        // While a row records, every key is for it: no shortcut of the
        // window, and no Tab moving the focus, takes it first.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            keyDown(*static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    return SettingsChildViewController::event(event);
}

void SettingsShortcutsViewController::showEvent(QShowEvent* event)
{
    SettingsChildViewController::showEvent(event);
    suspendGlobalHotKeys();
}

void SettingsShortcutsViewController::hideEvent(QHideEvent* event)
{
    SettingsChildViewController::hideEvent(event);
    resumeGlobalHotKeys();
}

void SettingsShortcutsViewController::suspendGlobalHotKeys()
{
    if (m_globalHotKeysSuspended)
        return;
    m_globalHotKeysSuspended = true;
    m_globalHotKeysService->unregisterHotKeys();
}

void SettingsShortcutsViewController::resumeGlobalHotKeys()
{
    if (!m_globalHotKeysSuspended)
        return;
    m_globalHotKeysSuspended = false;
    m_globalHotKeysService->registerHotKeys();
}

std::optional<ShortcutItemModel> SettingsShortcutsViewController::item(int tag) const
{
    if (tag < 0 || tag >= int(m_items.size()))
        return std::nullopt;
    return m_items[std::size_t(tag)];
}

void SettingsShortcutsViewController::takeScreenshotEditHotKeyButtonTapped(int tag)
{
    setFocus(Qt::OtherFocusReason);
    const std::optional<ShortcutItemModel> recorded = item(tag);
    if (!recorded)
        return;
    // Recording moves to this row; the row that recorded shows its own
    // combination again.
    if (m_editingItemModel)
        refreshRow(*m_editingItemModel);
    hideRefusal();
    m_editingItemModel = recorded;
    SettingsShortcutButton* button = m_buttons[tag];
    button->setText(localised("shortcuts_settings_press_combination"));
    button->setRecordingLook(true);
}

void SettingsShortcutsViewController::keyDown(const QKeyEvent& event)
{
    if (!m_editingItemModel)
        return;
    const std::optional<KeyCombo> combo = KeyPress::keyCombo(event);
    if (!combo)
        return;
    const HotKeyChar key = *combo->keyChar();
    if (isModifierKey(key))
        return;
    // Escape alone can be no shortcut: it leaves recording with the row as it
    // was, as shortcut editors on Linux desktops do, instead of holding the
    // keyboard until some combination is given.
    if (key == HotKeyChar::escape && combo->carbonModifiers() == 0) {
        cancelEditing();
        return;
    }
    const ShortcutItemModel edited = *m_editingItemModel;
    if (isForbiddenAlone(key) && combo->carbonModifiers() == 0) {
        m_logService->debug(QStringLiteral("Key %1 in forbidden codes").arg(HotKeyChars::rawValue(key)));
        showRefusal(edited.tag, Strings::text(QStringLiteral("shortcuts_settings_key_alone_format")).arg(combo->displayText()));
        return;
    }
    for (ShortcutKey other : recordingConflictGroup(edited.shortcutKey)) {
        if (m_hotKeySettings->keyCombo(other) == combo) {
            m_logService->debug(QStringLiteral("The combination already exists = ") + combo->displayText());
            showRefusal(edited.tag, Strings::text(QStringLiteral("shortcuts_settings_combination_taken_format"))
                                        .arg(combo->displayText(), ShortcutKeys::title(other)));
            return;
        }
    }
    store(combo, edited.shortcutKey);
    finishEditing(edited.tag, edited.shortcutKey);
}

void SettingsShortcutsViewController::removeShortcutHotKeyButtonTapped(int tag)
{
    const std::optional<ShortcutItemModel> removed = item(tag);
    if (!removed)
        return;
    store(std::nullopt, removed->shortcutKey);
    finishEditing(removed->tag, removed->shortcutKey);
}

void SettingsShortcutsViewController::restoreDefaultHotKey(int tag)
{
    const std::optional<ShortcutItemModel> restored = item(tag);
    if (!restored)
        return;
    const ShortcutKey key = restored->shortcutKey;
    const std::optional<KeyCombo> stored = m_hotKeySettings->keyCombo(key);
    if (stored && stored != ShortcutKeys::defaultKeyCombo(key))
        return confirm(QStringLiteral("shortcuts_settings_restore"), [this, tag, key] { storeDefault(tag, key); });
    storeDefault(tag, key);
}

void SettingsShortcutsViewController::storeDefault(int tag, ShortcutKey key)
{
    const std::optional<KeyCombo> defaultCombo = ShortcutKeys::defaultKeyCombo(key);
    for (ShortcutKey other : restoringConflictGroup(key)) {
        const std::optional<KeyCombo> otherCombo = m_hotKeySettings->keyCombo(other);
        if (otherCombo && otherCombo == defaultCombo) {
            m_logService->debug(QStringLiteral("The default hotkey already exists = ") + defaultCombo->displayText());
            showRefusal(tag, Strings::text(QStringLiteral("shortcuts_settings_combination_taken_format"))
                                 .arg(defaultCombo->displayText(), ShortcutKeys::title(other)));
            return;
        }
    }
    store(defaultCombo, key);
    finishEditing(tag, key);
}

void SettingsShortcutsViewController::resetAllPressed()
{
    confirm(QStringLiteral("shortcuts_settings_reset"), [this] {
        // Also the shortcuts without a row get their default back.
        for (ShortcutKey key : ShortcutKeys::all())
            m_hotKeySettings->setKeyCombo(ShortcutKeys::defaultKeyCombo(key), key);
        shortcutsReplaced();
    });
}

void SettingsShortcutsViewController::deleteAllShortcuts()
{
    confirm(QStringLiteral("shortcuts_settings_delete"), [this] {
        m_hotKeySettings->resetAll();
        shortcutsReplaced();
    });
}

void SettingsShortcutsViewController::shortcutsReplaced()
{
    m_editingItemModel.reset();
    hideRefusal();
    updateControls();
    NotificationCenter::defaultCenter().post(NotificationNames::hotKeysSettingsWereUpdated);
}

void SettingsShortcutsViewController::confirm(const QString& prefix, const std::function<void()>& confirmed)
{
    const auto text = [&prefix](const char* suffix) { return Strings::text(prefix + QLatin1String(suffix)); };
    // The settings window waits for the answer: the shortcuts it is about
    // stay as they were asked about.
    m_alertsPresenterService->showSheet(window(), text("_alert_title"), text("_alert_text"), text("_confirm_btn"),
                                        text("_cancel_btn"),
                                        [controller = QPointer(this), confirmed](AlertResponse answer) {
                                            if (controller && answer == AlertResponse::firstButton)
                                                confirmed();
                                        });
}

void SettingsShortcutsViewController::store(const std::optional<KeyCombo>& combo, ShortcutKey key)
{
    m_hotKeySettings->setKeyCombo(combo, key);
    // The analytics' common properties name the selection shortcut.
    m_analyticsService->registerSuperProperties();
}

void SettingsShortcutsViewController::finishEditing(int tag, ShortcutKey key)
{
    hideRefusal();
    if (m_editingItemModel && m_editingItemModel->tag != tag)
        refreshRow(*m_editingItemModel);
    stopRecording();
    refreshRow({tag, key});
    NotificationCenter::defaultCenter().post(NotificationNames::hotKeysSettingsWereUpdated);
}

void SettingsShortcutsViewController::cancelEditing()
{
    if (!m_editingItemModel)
        return;
    hideRefusal();
    refreshRow(*m_editingItemModel);
    stopRecording();
}

// The keyboard, which the tab took to record, goes back to the row's field,
// so that Tab goes on from there.
void SettingsShortcutsViewController::stopRecording()
{
    const std::optional<ShortcutItemModel> recorded = std::exchange(m_editingItemModel, std::nullopt);
    if (recorded && hasFocus())
        m_buttons[recorded->tag]->setFocus(Qt::OtherFocusReason);
}

void SettingsShortcutsViewController::showRefusal(int tag, const QString& reason)
{
    if (!m_refusalLabel) {
        m_refusalLabel = new QLabel;
        m_refusalLabel->setWordWrap(true);
        // Under the row's combination field, where the combination was given.
        m_refusalLabel->setContentsMargins(defaultControlOffset, refusalSpacing, headlineInset, 0);
    }
    m_document->removeWidget(m_refusalLabel);
    m_document->insertWidget(m_document->indexOf(m_rows[tag]) + 1, m_refusalLabel);
    m_refusalLabel->setText(reason);
    m_refusalLabel->show();
    // Once the list has grown by the line.
    QMetaObject::invokeMethod(
        this, [this] { m_scrollView->ensureWidgetVisible(m_refusalLabel, 0, rowSpacing); }, Qt::QueuedConnection);
}

void SettingsShortcutsViewController::hideRefusal()
{
    if (m_refusalLabel)
        m_refusalLabel->hide();
}

void SettingsShortcutsViewController::refreshRow(const ShortcutItemModel& item)
{
    const std::optional<KeyCombo> stored = m_hotKeySettings->keyCombo(item.shortcutKey);
    const std::optional<KeyCombo> defaultCombo = ShortcutKeys::defaultKeyCombo(item.shortcutKey);
    SettingsShortcutButton* button = m_buttons[item.tag];
    button->setRecordingLook(false);
    button->setText(stored ? stored->displayText() : localised("shortcuts_settings_not_set"));
    m_removeShortcutButtons[item.tag]->setVisible(stored.has_value());
    m_resetDefaultsButtons[item.tag]->setVisible(defaultCombo && stored != defaultCombo);
}

} // namespace orvel
