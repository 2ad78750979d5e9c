#include "app/settings/SettingsAdvancedViewController.h"

#include "app/core/utilities/Strings.h"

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
    QStringList titles;
    for (const TextRecognizerLanguage& language : languages)
        titles.append(itemTitle(language));
    m_ocrLanguagesLabel = makeLabel(Strings::text(QStringLiteral("advanced_settings_text_recognition")) + QLatin1Char(':'));
    m_ocrLanguagesPopupButton = makePopUpButton(titles);
    for (int index = 0; index < languages.size(); ++index)
        m_ocrLanguagesPopupButton->setItemData(index, languages.at(index).code);
    connect(m_ocrLanguagesPopupButton, &QComboBox::activated, this, &SettingsAdvancedViewController::languageSelected);
    addRow(m_ocrLanguagesLabel, m_ocrLanguagesPopupButton);
}

void SettingsAdvancedViewController::updateControls()
{
    if (!m_settings->ocrLanguageSelected().get()) {
        const QString defaultLanguage = m_textRecognitionService->defaultRecognitionLanguage();
        m_settings->ocrLanguageSelected().set(defaultLanguage.isEmpty() ? fallbackLanguage : defaultLanguage);
    }
    // A stored language the recogniser no longer has stays stored, with no
    // item chosen.
    m_ocrLanguagesPopupButton->setCurrentIndex(m_ocrLanguagesPopupButton->findData(*m_settings->ocrLanguageSelected().get()));
}

QComboBox* SettingsAdvancedViewController::makePopUpButton(const QStringList& items)
{
    auto* popUpButton = new QComboBox;
    popUpButton->addItems(items);
    return popUpButton;
}

void SettingsAdvancedViewController::languageSelected(int index)
{
    const QVariant code = m_ocrLanguagesPopupButton->itemData(index);
    if (code.isValid())
        m_settings->ocrLanguageSelected().set(code.toString());
}

} // namespace orvel
