#pragma once

#include "app/annotationtools/AnnotationViewControllerDelegate.h"
#include "app/annotationtools/ColorPickerMenuItem.h"
#include "app/core/hotkeys/HotKeySettingsService.h"
#include "app/core/utilities/WeakDelegate.h"

#include "Platform/container/ServiceContainer.h"

#include <QMenu>

#include <optional>
#include <vector>

namespace orvel {

// The annotation tool menu: the seven tools with their pictures and keys,
// the current one checked, then a separator and the colour board. It only
// shows and reports: a chosen tool or colour goes to the delegate, and the
// host sets the mode to check and selects the colour on the board.
// The keys are only shown; the annotation keys themselves pick the tools.
class AnnotationMenu final : public QMenu, public ColorPickerMenuItemDelegate {
    Q_OBJECT

public:
    explicit AnnotationMenu(QWidget* parent = nullptr);
    explicit AnnotationMenu(const QString& title, QWidget* parent = nullptr);

    template<class Delegate>
    void setAnnotationDelegate(Delegate* delegate) { m_annotationDelegate.set(delegate); }
    AnnotationMenuDelegate* annotationDelegate() const { return m_annotationDelegate.get(); }

    ColorPickerMenuItem& colorPickerMenuItem() const { return *m_colorPickerMenuItem; }

    // The tool to check; none checks none.
    const std::optional<AnnotationMode>& annotationMode() const { return m_annotationMode; }
    void setAnnotationMode(const std::optional<AnnotationMode>& mode);

    // Builds the entries anew with the stored keys; hosts call it again when
    // the keys change.
    void reloadItems();
    void setAnnotationColors(const std::vector<AnnotationColor>& colors);
    // Marks on the board the colour the host chose elsewhere; unlike a
    // click on the board it is not reported back to the delegate.
    void showSelectedColor(int index);

    // The tool an entry stands for; none for the separator and the colours.
    static std::optional<AnnotationMode> mode(const QAction& item);

    // ColorPickerMenuItemDelegate
    void menuItemDidSelectColor(const QColor& color, int index) override;

private:
    QAction* makeToolItem(AnnotationMode mode);
    void updateItemStates();
    void annotationToolSelected(const QAction& item);

    LazyInjected<HotKeySettingsService> m_hotKeySettings{QStringLiteral("hotkeySettingsService")};
    WeakDelegate<AnnotationMenuDelegate> m_annotationDelegate;
    ColorPickerMenuItem* m_colorPickerMenuItem;
    std::optional<AnnotationMode> m_annotationMode;
    bool m_showsSelectedColor = false;
};

} // namespace orvel
