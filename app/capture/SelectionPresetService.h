#pragma once

#include "app/core/settings/SettingsService.h"
#include "app/core/settings/SettingsTypes.h"

#include "Platform/container/ServiceContainer.h"

namespace orvel {

// The preset of the selection on screen, and the preset kept for the next
// selection. Main thread.
class SelectionPresetService {
public:
    virtual ~SelectionPresetService() = default;

    // freeform at launch; the capture scene sets it with every selection and
    // every chosen preset; the overlay reads it at every knob drag.
    virtual SelectionPresetType currentPresetType() const = 0;
    virtual void setCurrentPresetType(SelectionPresetType type) = 0;

    // The last chosen preset, kept across runs ("selectionPresetType").
    virtual SelectionPresetType keptPresetType() const = 0;
    virtual void setKeptPresetType(SelectionPresetType type) = 0;
};

class SelectionPresetsManager final : public SelectionPresetService {
public:
    SelectionPresetType currentPresetType() const override { return m_currentPresetType; }
    void setCurrentPresetType(SelectionPresetType type) override { m_currentPresetType = type; }
    SelectionPresetType keptPresetType() const override { return m_settingsService->selectionPresetType(); }
    void setKeptPresetType(SelectionPresetType type) override { m_settingsService->setSelectionPresetType(type); }

private:
    LazyInjected<SettingsService> m_settingsService{QStringLiteral("settingsService")};
    SelectionPresetType m_currentPresetType = SelectionPresetType::freeform;
};

} // namespace orvel
