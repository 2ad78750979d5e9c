/*
 * Runs the tab for text recognition and the trash option, and keeps the shown size of the
 * recognised texts current. Handlers of the checkboxes and pop-ups write their settings directly,
 * and the recognition switch also enables or disables the rows that depend on it. The size takes
 * another path: showing the tab starts a directory watcher and measures once, each report of the
 * watcher then queues a new measurement on the main queue, and hiding or destroying the tab ends
 * the watch. The size is therefore filled in by showEvent(), not by updateControls().
 */
#include "app/settings/SettingsMenuBarViewController.h"

#include "app/library/DirectoryWatcher.h"
#include "app/settings/SettingsShortcutHeadlineView.h"

#include "OrvelUI/controls/ControlFactory.h"
#include "Platform/dispatch/MainQueue.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>

namespace orvel {

namespace {

// The first headline needs less room above it, 5 against 20, as it follows the form's top edge and
// not another row.
constexpr int firstHeadlineTop = 5;
constexpr int headlineTop = 20;
constexpr int headlineInset = 20;
constexpr int cacheSizeSpacing = 7;

} // namespace

SettingsMenuBarViewController::SettingsMenuBarViewController(QWidget* parent) : SettingsChildViewController(parent) {}

// Defined here because the header only declares DirectoryWatcher, and the unique_ptr needs the
// complete type to delete it. The watch is ended explicitly, as a tab destroyed while showing no
// longer gets its own hideEvent().
SettingsMenuBarViewController::~SettingsMenuBarViewController()
{
    stopWatching();
}

void SettingsMenuBarViewController::setupLayout()
{
    using Tab = SettingsMenuBarViewController;
    // Ties a title, a stored number and a handler of the tab into one entry. The number does
    // double duty: it is passed to the handler on a choice and looked up by findData() in
    // updateControls().
    const auto item = [this](const char* key, int value, void (Tab::*action)(const QVariant&)) {
        return PopupItem{localised(key), value, [this, action](const QVariant& chosen) { (this->*action)(chosen); }};
    };

    m_enableOCRFeatureCheckbox = makeCheckbox(&Tab::enableOCRFeaturePressed);
    m_useOCRRecognitionForLabel = makeLabel(formTitle("menubar_settings_use_ocr_for"));
    m_useOCRRecognitionForPopupButton = makePopUpButton({
        item("menubar_settings_ocr_type_screenshots", int(OCRRecognitionObjects::screenshots),
             &Tab::useOCRRecognitionForSelected),
        item("menubar_settings_ocr_type_screenshots_movies", int(OCRRecognitionObjects::screenshotsAndMovies),
             &Tab::useOCRRecognitionForSelected),
    });
    m_ocrCPUUsageLabel = makeLabel(formTitle("menubar_settings_ocr_cpu_usage"));
    m_ocrCPUUsagePopupButton = makePopUpButton({
        item("menubar_settings_ocr_cpu_background", int(OCRCPUUsage::background), &Tab::ocrCPUUsageSelected),
        item("menubar_settings_ocr_cpu_normal", int(OCRCPUUsage::normal), &Tab::ocrCPUUsageSelected),
    });
    m_ocrClearCacheButton = makeButton(localised("menubar_settings_ocr_clear_cache"), &Tab::clearOCRCacheButtonPressed);
    m_moveToTrashCheckbox = makeCheckbox(&Tab::enableMoveToCheckboxPressed);

    // The cache's size follows its title.
    m_ocrCacheSizeValueLabel = makeLabel(QString());
    // Works on a copy of the label's font, so the family and size stay and only the weight
    // changes.
    QFont semibold = m_ocrCacheSizeValueLabel->font();
    semibold.setWeight(QFont::DemiBold);
    m_ocrCacheSizeValueLabel->setFont(semibold);
    m_ocrCacheSizeValueLabel->setAlignment(Qt::AlignCenter);
    // addRow() takes a single widget as a row's title, so the title and the size are wrapped in
    // one.
    auto* cacheSizeTitle = new QWidget;
    auto* cacheSizeTitleLayout = new QHBoxLayout(cacheSizeTitle);
    cacheSizeTitleLayout->setContentsMargins(0, 0, 0, 0);
    cacheSizeTitleLayout->setSpacing(cacheSizeSpacing);
    cacheSizeTitleLayout->addWidget(makeLabel(formTitle("menubar_settings_ocr_cache_size")));
    cacheSizeTitleLayout->addWidget(m_ocrCacheSizeValueLabel);
    // Takes the spare width, which keeps the size right behind its title.
    cacheSizeTitleLayout->addStretch();

    pin(makeHeadline(localised("menubar_headline_ocr")), firstHeadlineTop, headlineInset);
    addRow(makeLabel(formTitle("menubar_settings_enable_ocr")), m_enableOCRFeatureCheckbox);
    addRow(m_useOCRRecognitionForLabel, m_useOCRRecognitionForPopupButton);
    addRow(m_ocrCPUUsageLabel, m_ocrCPUUsagePopupButton);
    addRow(cacheSizeTitle, m_ocrClearCacheButton);
    pin(makeHeadline(localised("menubar_headline_items")), headlineTop, headlineInset);
    addRow(makeLabel(formTitle("menubar_settings_move_to_trash")), m_moveToTrashCheckbox);
}

void SettingsMenuBarViewController::updateControls()
{
    m_enableOCRFeatureCheckbox->setChecked(m_settings->enableOCRFeature().get());
    // Has to be called explicitly: setChecked() emits no clicked, so the handler that does this
    // for people's clicks does not run.
    updateOCRControlsEnabled(m_settings->enableOCRFeature().get());
    // findData() returns -1 for a value without an entry, and the pop-up then shows no choice.
    m_useOCRRecognitionForPopupButton->setCurrentIndex(
        m_useOCRRecognitionForPopupButton->findData(int(m_settings->ocrRecognitionObjects())));
    m_ocrCPUUsagePopupButton->setCurrentIndex(m_ocrCPUUsagePopupButton->findData(int(m_settings->ocrCPUUsage())));
    m_moveToTrashCheckbox->setChecked(m_settings->trashMenuBarItems().get());
}

void SettingsMenuBarViewController::updateOCRControlsEnabled(bool enabled)
{
    // The cache and the trash rows are about what is stored already: they stay.
    const QList<QWidget*> dependents{m_useOCRRecognitionForLabel, m_useOCRRecognitionForPopupButton, m_ocrCPUUsageLabel,
                                     m_ocrCPUUsagePopupButton};
    for (QWidget* control : dependents)
        control->setEnabled(enabled);
}

void SettingsMenuBarViewController::updateCacheSize()
{
    // A missing or unreadable file measures 0 bytes.
    const QString cacheFile = m_ocrStorageService->cacheFileURL().toLocalFile();
    const qint64 size = cacheFile.isEmpty() ? 0 : QFileInfo(cacheFile).size();
    // The size is written for the default locale: 1536 bytes read "1.50 KiB" in English.
    m_ocrCacheSizeValueLabel->setText(QLocale().formattedDataSize(size));
}

void SettingsMenuBarViewController::showEvent(QShowEvent* event)
{
    SettingsChildViewController::showEvent(event);
    // The watch starts before the measurement, so a change made between the two is still reported.
    // The other way round it could be missed.
    startWatching();
    updateCacheSize();
}

void SettingsMenuBarViewController::hideEvent(QHideEvent* event)
{
    SettingsChildViewController::hideEvent(event);
    stopWatching();
}

void SettingsMenuBarViewController::startWatching()
{
    // A show event can come without a hide event before it; the old watcher is ended rather than
    // joined by a second.
    stopWatching();
    const QUrl cacheFile = m_ocrStorageService->cacheFileURL();
    // Without an internal folder there is nothing to measure: the size stays 0.
    if (cacheFile.isEmpty())
        return;
    // The index is replaced by a rename within the folder, which the watcher
    // reports like a removal; any change is measured afresh.
    const QUrl folder = cacheFile.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash);
    // Creates the folder if nothing has been stored yet, so that there is something to watch. For
    // a file /a/b/index the folder is /a/b.
    QDir().mkpath(folder.toLocalFile());
    // The measurement runs later from the main queue, when the tab may be gone. The guarded
    // pointer is therefore tested there, at the moment of use, and the label is touched on the GUI
    // thread as Qt requires.
    QPointer<SettingsMenuBarViewController> tab(this);
    auto remeasure = [tab] {
        MainQueue::runOnMain([tab] {
            if (tab)
                tab->updateCacheSize();
        });
    };
    // Both callbacks lead to the same measurement; what changed does not matter, since the file is
    // measured as a whole.
    auto watcher = std::make_unique<DirectoryWatcher>(
        folder, [remeasure](const DirectoryWatcher::ChangeSet&) { remeasure(); }, remeasure);
    // A watcher that does not start is dropped, and the size stays as measured when the tab was
    // shown.
    if (watcher->start())
        m_directoryWatcher = std::move(watcher);
}

void SettingsMenuBarViewController::stopWatching()
{
    // The pointer is empty while the tab is hidden, so calling this again has no effect.
    if (m_directoryWatcher)
        m_directoryWatcher->stop();
    m_directoryWatcher.reset();
}

void SettingsMenuBarViewController::enableOCRFeaturePressed()
{
    m_settings->enableOCRFeature().set(m_enableOCRFeatureCheckbox->isChecked());
    updateOCRControlsEnabled(m_settings->enableOCRFeature().get());
}

void SettingsMenuBarViewController::useOCRRecognitionForSelected(const QVariant& objects)
{
    // The cast reverses the int() conversion made for the entries in setupLayout(), the only
    // source of these values.
    m_settings->setOcrRecognitionObjects(static_cast<OCRRecognitionObjects>(objects.toInt()));
}

void SettingsMenuBarViewController::ocrCPUUsageSelected(const QVariant& usage)
{
    m_settings->setOcrCPUUsage(static_cast<OCRCPUUsage>(usage.toInt()));
}

void SettingsMenuBarViewController::clearOCRCacheButtonPressed()
{
    // The size follows from the watcher's report of the removal.
    m_ocrStorageService->clearCache();
}

void SettingsMenuBarViewController::enableMoveToCheckboxPressed()
{
    m_settings->trashMenuBarItems().set(m_moveToTrashCheckbox->isChecked());
}

} // namespace orvel
