#pragma once

#include "app/core/settings/SettingsService.h"
#include "app/library/OCRItemsService.h"
#include "app/settings/SettingsChildViewController.h"

#include "Platform/container/ServiceContainer.h"

#include <memory>

namespace orvel {

class DirectoryWatcher;

// What happens to the items of the library: whether and how their text is
// recognised, the size of the recognised texts with a button that clears
// them, and whether deleting an item moves it to the trash.
class SettingsMenuBarViewController final : public SettingsChildViewController {
    Q_OBJECT

public:
    explicit SettingsMenuBarViewController(QWidget* parent = nullptr);
    ~SettingsMenuBarViewController() override;

    QCheckBox* enableOCRFeatureCheckbox() const { return m_enableOCRFeatureCheckbox; }
    QLabel* useOCRRecognitionForLabel() const { return m_useOCRRecognitionForLabel; }
    QComboBox* useOCRRecognitionForPopupButton() const { return m_useOCRRecognitionForPopupButton; }
    QLabel* ocrCPUUsageLabel() const { return m_ocrCPUUsageLabel; }
    QComboBox* ocrCPUUsagePopupButton() const { return m_ocrCPUUsagePopupButton; }
    QLabel* ocrCacheSizeValueLabel() const { return m_ocrCacheSizeValueLabel; }
    QPushButton* ocrClearCacheButton() const { return m_ocrClearCacheButton; }
    QCheckBox* moveToTrashCheckbox() const { return m_moveToTrashCheckbox; }

protected:
    void setupLayout() override;
    void updateControls() override;
    // The size follows the folder of the recognised texts while the tab shows.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void enableOCRFeaturePressed();
    void useOCRRecognitionForSelected(const QVariant& objects);
    void ocrCPUUsageSelected(const QVariant& usage);
    void clearOCRCacheButtonPressed();
    void enableMoveToCheckboxPressed();

    void updateOCRControlsEnabled(bool enabled);
    void updateCacheSize();
    void startWatching();
    void stopWatching();

    Injected<SettingsService> m_settings{QStringLiteral("settingsService")};
    Injected<OCRItemsService> m_ocrStorageService{QStringLiteral("ocrItemsService")};
    std::unique_ptr<DirectoryWatcher> m_directoryWatcher;

    QCheckBox* m_enableOCRFeatureCheckbox = nullptr;
    QLabel* m_useOCRRecognitionForLabel = nullptr;
    QComboBox* m_useOCRRecognitionForPopupButton = nullptr;
    QLabel* m_ocrCPUUsageLabel = nullptr;
    QComboBox* m_ocrCPUUsagePopupButton = nullptr;
    QLabel* m_ocrCacheSizeValueLabel = nullptr;
    QPushButton* m_ocrClearCacheButton = nullptr;
    QCheckBox* m_moveToTrashCheckbox = nullptr;
};

} // namespace orvel
