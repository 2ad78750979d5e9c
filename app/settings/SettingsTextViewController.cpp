/*
 * Lets people choose the font family and face of text annotations, with an example drawn in the
 * choice. On loading and after a reset, the family pop-up is refilled and the stored font looked
 * up among the installed ones, falling back to the first family when it cannot be shown. Choices
 * from the pop-ups arrive through the delegate methods and are stored only once the face has
 * proved drawable. The pop-up of faces, the lookups by name and the stored names all rest on
 * m_selectedFontFamilyMembers, which showFontFamily replaces.
 */
#include "app/settings/SettingsTextViewController.h"

#include "Annotations/model/FontNameResolver.h"
#include "Platform/dispatch/MainQueue.h"

#include <QComboBox>
#include <QLabel>
#include <QHBoxLayout>

#include <algorithm>

namespace orvel {

namespace {

constexpr double exampleFontPointSize = 30;
constexpr int trailingInset = 10;

// The pointer leads into the list given, so it holds only until that list is changed or replaced;
// null means no match.
template<class Predicate>
const FontMember* findMember(const QList<FontMember>& members, Predicate predicate)
{
    const auto found = std::find_if(members.cbegin(), members.cend(), predicate);
    return found == members.cend() ? nullptr : &*found;
}

} // namespace

SettingsTextViewController::SettingsTextViewController(QWidget* parent) : SettingsChildViewController(parent) {}

void SettingsTextViewController::setupLayout()
{
    // Has to exist before updateControls runs, which fills its pop-ups.
    m_fontSelectionView = new FontSelectionView;
    m_fontSelectionView->setDelegate(this);
    auto* entry = new QHBoxLayout;
    entry->setContentsMargins(defaultLeadingOffset, 0, trailingInset, 0);
    entry->addWidget(m_fontSelectionView);
    pin(entry, defaultTopOffset, 0);
}

void SettingsTextViewController::updateControls()
{
    reloadFontFamilies();
}

void SettingsTextViewController::fontFamilyDidChange(const QString& family)
{
    selectFontFamily(family, true);
}

void SettingsTextViewController::fontTypeDidChange(const QString& type)
{
    selectFontType(type);
}

// Both settings are written before the reload, because the reload reads them back to decide what
// to show.
void SettingsTextViewController::resetFontDefaults()
{
    m_settings->textAnnotationsFontFamily().set(m_settings->defaultFontFamily());
    m_settings->textAnnotationsFontName().set(m_settings->defaultFont());
    reloadFontFamilies();
}

void SettingsTextViewController::reloadFontFamilies()
{
    const QStringList families = FontNameResolver::installedFamilies();
    QComboBox* popup = m_fontSelectionView->fontFamilyPopup();
    popup->clear();
    popup->addItems(families);
    selectStoredFont(families);
}

void SettingsTextViewController::selectStoredFont(const QStringList& families)
{
    const QString family = m_settings->textAnnotationsFontFamily().get();
    const QString fontName = m_settings->textAnnotationsFontName().get();
    if (families.contains(family)) {
        showFontFamily(family);
        const FontMember* stored = findMember(m_selectedFontFamilyMembers,
                                              [&](const FontMember& member) { return member.postScriptName == fontName; });
        if (stored && showFontMember(*stored))
            return;
        // Reached when the family is installed but the face is missing or cannot be drawn. The
        // choice moves to the first family of the whole list, not to another face of the stored
        // family.
        selectFirstFontFamily(families);
        showFallbackAlert(QStringLiteral("Font %1 doesn't exist. The first font from available ones is set").arg(fontName));
        return;
    }
    // The built-in default names a family other systems have; here it stands
    // for its installed stand-in, as it does for the annotations themselves.
    const bool isDefault = family == m_settings->defaultFontFamily() && fontName == m_settings->defaultFont();
    if (isDefault && selectDefaultFont())
        return;
    // A default that cannot be shown is replaced as well, but without an alert.
    selectFirstFontFamily(families);
    if (!isDefault)
        showFallbackAlert(QStringLiteral("Font family %1 doesn't exist. The first font from available ones is set").arg(family));
}

bool SettingsTextViewController::selectDefaultFont()
{
    const std::optional<QFont> resolved = FontNameResolver::font(m_settings->defaultFont(), exampleFontPointSize);
    if (!resolved)
        return false;
    showFontFamily(resolved->family());
    const FontMember* same = findMember(m_selectedFontFamilyMembers, [&](const FontMember& member) {
        return member.fontWeight == resolved->weight() && member.isItalic() == resolved->italic();
    });
    return same && showFontMember(*same);
}

// With no families installed nothing is selected and the settings stay as they are.
void SettingsTextViewController::selectFirstFontFamily(const QStringList& families)
{
    if (!families.isEmpty())
        selectFontFamily(families.first(), true);
}

void SettingsTextViewController::selectFontFamily(const QString& family, bool save)
{
    showFontFamily(family);
    // The test for an empty family must come first, as first() needs an element. A first face that
    // cannot be drawn ends here too, so it is never stored.
    if (m_selectedFontFamilyMembers.isEmpty() || !showFontMember(m_selectedFontFamilyMembers.first()) || !save)
        return;
    m_settings->textAnnotationsFontFamily().set(family);
    m_settings->textAnnotationsFontName().set(m_selectedFontFamilyMembers.first().postScriptName);
}

void SettingsTextViewController::selectFontType(const QString& type)
{
    // The pop-up hands over the face's name within its family, such as "Bold", while the settings
    // take the PostScript name; the member links the two. Of two faces with the same name the
    // first is taken.
    const FontMember* member = findMember(m_selectedFontFamilyMembers,
                                          [&](const FontMember& candidate) { return candidate.partName == type; });
    if (!member || !showFontMember(*member)) {
        // A face that cannot be drawn is not taken: the pop-up goes back to
        // the face shown.
        m_fontSelectionView->fontTypePopup()->setCurrentText(m_shownType);
        return;
    }
    // The face belongs to the family shown, which may be the default's
    // stand-in rather than the family stored.
    m_settings->textAnnotationsFontFamily().set(m_fontSelectionView->fontFamilyPopup()->currentText());
    m_settings->textAnnotationsFontName().set(member->postScriptName);
}

// Changes the family and its list of faces only; the example and m_shownType wait for
// showFontMember, which callers run next.
void SettingsTextViewController::showFontFamily(const QString& family)
{
    m_selectedFontFamilyMembers = FontSelectorHelper::members(family);
    m_fontSelectionView->fontFamilyPopup()->setCurrentText(family);
    QComboBox* typePopup = m_fontSelectionView->fontTypePopup();
    typePopup->clear();
    for (const FontMember& member : m_selectedFontFamilyMembers)
        typePopup->addItem(member.partName);
}

// Resolves the font before touching anything, so on false the example and m_shownType still
// describe the last face drawn. selectFontType relies on that to put its pop-up back.
bool SettingsTextViewController::showFontMember(const FontMember& member)
{
    const std::optional<QFont> font = FontNameResolver::font(member.postScriptName, exampleFontPointSize);
    if (!font)
        return false;
    m_shownType = member.partName;
    m_fontSelectionView->fontTypePopup()->setCurrentText(member.partName);
    m_fontSelectionView->textExampleField()->setFont(*font);
    return true;
}

// The queued call holds the presenter and the message but not the form, which may be gone by the
// time it runs if another tab is selected.
void SettingsTextViewController::showFallbackAlert(const QString& message)
{
    // After the form shows the font that replaced the missing one.
    MainQueue::async([alerts = m_alertsPresenter.get(), message] { alerts->showError(message); });
}

} // namespace orvel
