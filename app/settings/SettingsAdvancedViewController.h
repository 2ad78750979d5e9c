#pragma once

#include "app/core/settings/SettingsService.h"
#include "app/library/TextRecognizerService.h"
#include "app/settings/SettingsChildViewController.h"

#include "Platform/container/ServiceContainer.h"

class QComboBox;

namespace orvel {

// The language text is recognised in: one of the languages the recogniser
// has installed, stored the moment it is chosen. Until people choose, the
// recogniser's default is stored when the tab first shows.
class SettingsAdvancedViewController final : public SettingsChildViewController {
    Q_OBJECT

public:
    explicit SettingsAdvancedViewController(QWidget* parent = nullptr);

    QLabel* ocrLanguagesLabel() const { return m_ocrLanguagesLabel; }
    QComboBox* ocrLanguagesPopupButton() const { return m_ocrLanguagesPopupButton; }

protected:
    void setupLayout() override;
    void updateControls() override;

private:

    Injected<SettingsService> m_settings{QStringLiteral("settingsService")};
    Injected<TextRecognizerService> m_textRecognitionService{QStringLiteral("textRecognizerService")};
    QLabel* m_ocrLanguagesLabel = nullptr;
    QComboBox* m_ocrLanguagesPopupButton = nullptr;
};

} // namespace orvel
