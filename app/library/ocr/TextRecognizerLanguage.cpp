#include "app/library/ocr/TextRecognizerLanguage.h"

#include <QLocale>
#include <QRegularExpression>

namespace orvel {

namespace {

// Chinese is named by its script, which the locale does not turn into a name:
// the engine's data sets ("chi_sim", "chi_sim_vert") and the tags of the
// platform's language lists.
std::optional<QString> chineseName(const QString& code)
{
    static const QList<std::pair<QString, QString>> names{
        {QStringLiteral("zh-Hans"), QStringLiteral("Chinese simplified")},
        {QStringLiteral("zh-Hant"), QStringLiteral("Chinese traditional")},
        {QStringLiteral("yue-Hant"), QStringLiteral("Cantonese traditional")},
        {QStringLiteral("yue-Hans"), QStringLiteral("Cantonese simplified")},
    };
    for (const auto& [tag, name] : names) {
        if (code == tag)
            return name;
    }
    if (code.startsWith(QLatin1String("chi_sim")))
        return QStringLiteral("Chinese simplified");
    if (code.startsWith(QLatin1String("chi_tra")))
        return QStringLiteral("Chinese traditional");
    return std::nullopt;
}

// A flag made of the regional-indicator letters of a two-letter region code.
QString regionalFlag(const QString& region)
{
    QString flag;
    for (const char32_t letter : region.toUcs4())
        flag += QString::fromUcs4(std::u32string(1, letter + 127397).data(), 1);
    return flag;
}

QString languageName(const QString& code)
{
    if (const std::optional<QString> chinese = chineseName(code))
        return *chinese;
    const QString language = code.section(QRegularExpression(QStringLiteral("[-_]")), 0, 0);
    const QLocale::Language found = QLocale::codeToLanguage(language, QLocale::AnyLanguageCode);
    if (found == QLocale::AnyLanguage || found == QLocale::C)
        return QStringLiteral("Unrecognized");
    return QLocale::languageToString(found);
}

std::optional<QString> languageEmoji(const QString& code)
{
    const QString region = code.section(QRegularExpression(QStringLiteral("[-_]")), -1);
    if (region != code && region.size() == 2)
        return regionalFlag(region);
    if (chineseName(code))
        return regionalFlag(QStringLiteral("CN"));
    return std::nullopt;
}

} // namespace

TextRecognizerLanguage::TextRecognizerLanguage(const QString& languageCode)
    : code(languageCode), localizedString(languageName(languageCode)), languageEmoji(orvel::languageEmoji(languageCode))
{
}

} // namespace orvel
