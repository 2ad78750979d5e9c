/*
 * Fills one pop-up with the recogniser's languages and keeps it in step with the stored setting. A
 * choice writes the language code straight to the settings; updateControls goes the other way,
 * from the stored code to the chosen item. The base class runs setupLayout before updateControls,
 * which needs the pop-up to exist.
 */
#include "app/settings/SettingsAdvancedViewController.h"

#include "OrvelUI/controls/ControlFactory.h"

#include <QComboBox>

namespace orvel {

namespace {

// The recogniser's language when it names none of its own.
const QString fallbackLanguage = QStringLiteral("eng");

QString itemTitle(const TextRecognizerLanguage& language)
{
    if (language.languageEmoji)
        return *language.languageEmoji + QLatin1Char(' ') + language.localizedString;
    return language.localizedString;
}

} // namespace

SettingsAdvancedViewController::SettingsAdvancedViewController(QWidget* parent) : SettingsChildViewController(parent) {}

void SettingsAdvancedViewController::setupLayout()
{
    const QList<TextRecognizerLanguage> languages = m_textRecognitionService->supportedLanguages();
    QList<PopupItem> items;
    // The code travels with each item as its data: the handler stores it, and updateControls finds
    // the item by it.
    for (const TextRecognizerLanguage& language : languages)
        items.append({itemTitle(language), language.code,
            [this](const QVariant& code) { m_settings->ocrLanguageSelected().set(code.toString()); }});
    m_ocrLanguagesLabel = makeLabel(formTitle("advanced_settings_text_recognition"));
    m_ocrLanguagesPopupButton = makePopUpButton(items);
    addRow(m_ocrLanguagesLabel, m_ocrLanguagesPopupButton);
}

void SettingsAdvancedViewController::updateControls()
{
    // Storing a default first guarantees a value for the dereference below. An empty default
    // becomes "eng".
    if (!m_settings->ocrLanguageSelected().get()) {
        const QString defaultLanguage = m_textRecognitionService->defaultRecognitionLanguage();
        m_settings->ocrLanguageSelected().set(defaultLanguage.isEmpty() ? fallbackLanguage : defaultLanguage);
    }
    // A stored language the recogniser no longer has stays stored, with no
    // item chosen.
    m_ocrLanguagesPopupButton->setCurrentIndex(m_ocrLanguagesPopupButton->findData(*m_settings->ocrLanguageSelected().get()));
}

} // namespace orvel
