#pragma once

#include "app/core/settings/SettingsService.h"
#include "app/core/system/AlertsPresenterService.h"
#include "app/settings/FontSelectionView.h"
#include "app/settings/FontSelectorHelper.h"
#include "app/settings/SettingsChildViewController.h"

#include "Platform/container/ServiceContainer.h"

namespace orvel {

// The font of text annotations: a family of the installed ones and one of its
// faces, stored as the family's name and the face's PostScript name. A stored
// font that is no longer installed gives way to the first installed family,
// and people are told; the built-in default gives way silently to the
// installed family that stands in for it.
class SettingsTextViewController final : public SettingsChildViewController, public FontSelectionViewDelegate {
    Q_OBJECT

public:
    explicit SettingsTextViewController(QWidget* parent = nullptr);

    FontSelectionView* fontSelectionView() const { return m_fontSelectionView; }

    void fontFamilyDidChange(const QString& family) override;
    void fontTypeDidChange(const QString& type) override;
    void resetFontDefaults() override;

protected:
    void setupLayout() override;
    void updateControls() override;

private:
    void reloadFontFamilies();
    void selectStoredFont(const QStringList& families);
    // Shows the installed face the default font resolves to, storing nothing;
    // false when no installed family stands in for it.
    bool selectDefaultFont();
    void selectFirstFontFamily(const QStringList& families);
    void selectFontFamily(const QString& family, bool save);
    void selectFontType(const QString& type);
    // Selects the family and lists its faces in the type pop-up.
    void showFontFamily(const QString& family);
    // Selects the face and sets the example in it; false when the face
    // cannot be drawn.
    bool showFontMember(const FontMember& member);
    void showFallbackAlert(const QString& message);

    Injected<SettingsService> m_settings{QStringLiteral("settingsService")};
    Injected<AlertsPresenterService> m_alertsPresenter{QStringLiteral("alertsPresenterService")};
    // The faces of the family shown.
    QList<FontMember> m_selectedFontFamilyMembers;
    FontSelectionView* m_fontSelectionView = nullptr;
    // The type of the face the example shows.
    QString m_shownType;
};

} // namespace orvel
