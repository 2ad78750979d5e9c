/*
 * Builds a menu of checkable tool entries and a colour board, and passes choices on to a delegate.
 * Each tool entry carries its mode as action data, which is how clicks and check marks find the
 * tool again. The checked entry follows m_annotationMode alone, so a click changes nothing lasting
 * until the host calls setAnnotationMode. Colour choices arrive through menuItemDidSelectColor,
 * which stays silent while showSelectedColor is running.
 */
#include "app/annotationtools/AnnotationMenu.h"

#include "app/annotationtools/AnnotationToolImages.h"
#include "app/controls/AppColors.h"
#include "app/core/settings/AnnotationModes.h"

#include "OrvelUI/images/ImageTint.h"

#include <QScopedValueRollback>
#include <QStringList>

namespace orvel {

namespace {

// The order of the modes, not the palette's.
constexpr AnnotationMode tools[] = {
    AnnotationMode::arrow,       AnnotationMode::rectangle, AnnotationMode::pen,    AnnotationMode::text,
    AnnotationMode::credentials, AnnotationMode::highlight, AnnotationMode::number,
};

constexpr QSize imageSize{16, 16};
// Pixels per logical point: a 16 by 16 picture is drawn as 32 by 32 pixels and still takes up 16
// by 16 in the menu.
constexpr qreal imageScale = 2;

// What the entry shows as its key: nothing without a stored combination,
// "?" for a key code that names no key, else the modifiers' names and the
// key's label ("a", "Ctrl+Shift+a").
QString keyText(const std::optional<KeyCombo>& combo)
{
    if (!combo)
        return {};
    QStringList parts;
    for (ShortcutModifier modifier : ShortcutModifiers::from(combo->modifiers()))
        parts.append(ShortcutModifiers::name(modifier));
    const std::optional<HotKeyChar> key = combo->keyChar();
    parts.append(key ? hotKeyLabel(*key) : QStringLiteral("?"));
    return parts.join(QLatin1Char('+'));
}

} // namespace

AnnotationMenu::AnnotationMenu(QWidget* parent) : AnnotationMenu(QString(), parent) {}

AnnotationMenu::AnnotationMenu(const QString& title, QWidget* parent)
    : QMenu(title, parent)
    , m_colorPickerMenuItem(new ColorPickerMenuItem(this))
{
    reloadItems();
}

void AnnotationMenu::setAnnotationMode(const std::optional<AnnotationMode>& mode)
{
    m_annotationMode = mode;
    updateItemStates();
}

void AnnotationMenu::reloadItems()
{
    QFont menuFont = font();
    menuFont.setPixelSize(12);
    setFont(menuFont);
    // The colour entry stays for the menu's life; the tool entries are new.
    const QList<QAction*> previous = actions();
    // Walks a copy of the list, since removeAction changes the menu's own. The old separator is
    // deleted along with the tools, while the colour entry is only taken out and added again at
    // the end.
    for (QAction* item : previous) {
        removeAction(item);
        if (item != m_colorPickerMenuItem)
            delete item;
    }
    for (AnnotationMode tool : tools)
        addAction(makeToolItem(tool));
    addSeparator();
    addAction(m_colorPickerMenuItem);
    m_colorPickerMenuItem->setDelegate(this);
    // The new entries start unchecked, so the current tool has to be marked again.
    updateItemStates();
}

QAction* AnnotationMenu::makeToolItem(AnnotationMode mode)
{
    const std::optional<KeyCombo> combo = m_hotKeySettings->keyCombo(AnnotationModes::shortcutKey(mode));
    const QString key = keyText(combo);
    // QMenu shows what follows a tab as the entry's shortcut.
    auto* item = new QAction(AnnotationModes::title(mode) + (key.isEmpty() ? QString() : QLatin1Char('\t') + key), this);
    item->setIcon(AnnotationToolImages::menuIcon(mode, imageSize, imageScale, AppColors::appMenuImageColor(appearanceOf(*this))));
    item->setCheckable(true);
    item->setData(QVariant::fromValue(mode));
    connect(item, &QAction::triggered, this, [this, item] { annotationToolSelected(*item); });
    return item;
}

std::optional<AnnotationMode> AnnotationMenu::mode(const QAction& item)
{
    // The separator and the colour entry hold no mode. Without this check value() would return a
    // default-constructed mode for them, and they would pass for a tool.
    if (item.data().metaType() != QMetaType::fromType<AnnotationMode>())
        return std::nullopt;
    return item.data().value<AnnotationMode>();
}

void AnnotationMenu::updateItemStates()
{
    for (QAction* item : actions()) {
        // With no current mode the comparison is false for each tool, which clears all the marks.
        // setChecked does not emit triggered, so updating the marks never reports a choice.
        if (const std::optional<AnnotationMode> itemMode = mode(*item))
            item->setChecked(m_annotationMode == itemMode);
    }
}

void AnnotationMenu::setAnnotationColors(const std::vector<AnnotationColor>& colors)
{
    std::vector<ColorPickerItem> items;
    items.reserve(colors.size());
    for (const AnnotationColor& entry : colors)
        items.push_back(ColorPickerItem::from(entry));
    m_colorPickerMenuItem->colorPickersView().setColors(items);
}

void AnnotationMenu::showSelectedColor(int index)
{
    // The flag makes menuItemDidSelectColor drop a report that arrives during the call; the
    // rollback restores its former value on every way out.
    const QScopedValueRollback showing(m_showsSelectedColor, true);
    m_colorPickerMenuItem->selectColor(index);
}

// With pen current, a click on arrow makes Qt check arrow; the marks go back to pen first, and
// then the delegate hears of arrow. The mark moves once the host sets the mode.
void AnnotationMenu::annotationToolSelected(const QAction& item)
{
    // A checkable entry checks itself when chosen; only the host marks a tool.
    updateItemStates();
    const std::optional<AnnotationMode> chosen = mode(item);
    if (!chosen)
        return;
    if (AnnotationMenuDelegate* delegate = annotationDelegate())
        delegate->annotationMenuDidSelectTool(*chosen);
}

void AnnotationMenu::menuItemDidSelectColor(const QColor&, int index)
{
    if (m_showsSelectedColor)
        return;
    if (AnnotationMenuDelegate* delegate = annotationDelegate())
        delegate->annotationMenuDidSelectColor(index);
}

} // namespace orvel
