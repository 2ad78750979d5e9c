/*
 * Reads and writes the general settings that need more than a key and a default: values created on
 * first read, a rectangle, enumerations and one-time changes. They go to the standard user
 * defaults on each call and are not cached here. The preset type is stored as text, the other
 * three enumerations as integers, where a missing key counts as 0. migrateIfNeeded goes through
 * the same setters and marks each change as done under a key of its own, so reads made before it
 * may still give the earlier choices.
 */
#include "app/core/settings/Settings.h"

#include <QUuid>

namespace orvel {

namespace {

namespace Key {
const QString firstSeen = QStringLiteral("firstSeen");
const QString userID = QStringLiteral("userID");
const QString latestSelection = QStringLiteral("latestSelection");
const QString selectionPresetType = QStringLiteral("selectionPresetType");
const QString afterSelectionAction = QStringLiteral("afterSelectionAction");
// This key and the next differ from the names of their getters. The text is what finds the stored
// number, so it has to stay as it is.
const QString ocrRecognitionObjects = QStringLiteral("ocrRecognitionObjectsValue");
const QString ocrCPUUsage = QStringLiteral("ocrCPUUsageType");
const QString migrationV1 = QStringLiteral("settings_migration_v1_keys");
const QString migrationV2 = QStringLiteral("settings_migration_v2_keys");
} // namespace Key

// The integer under the key as the platform reads integers: 0 when absent.
qint64 storedInteger(const QString& key)
{
    return UserDefaults::standard().value<qint64>(key).value_or(0);
}

void storeInteger(const QString& key, qint64 value)
{
    UserDefaults::standard().setValue(key, value);
}

bool isFlagSet(const QString& key)
{
    return UserDefaults::standard().value<bool>(key).value_or(false);
}

} // namespace

Settings::Settings(QString domain) : m_domain(std::move(domain)) {}

UserDefaults& Settings::userDefaults() const
{
    return UserDefaults::standard();
}

QDateTime Settings::firstSeen() const
{
    if (const std::optional<QDateTime> stored = userDefaults().value<QDateTime>(Key::firstSeen))
        return *stored;
    // The first call fixes the moment: it is written although the getter is const, so that later
    // calls give the same one.
    const QDateTime now = QDateTime::currentDateTime();
    userDefaults().setValue(Key::firstSeen, now);
    return now;
}

QString Settings::userID() const
{
    if (const std::optional<QString> stored = userDefaults().value<QString>(Key::userID))
        return *stored;
    // Gives 36 characters, upper-case hexadecimal digits with hyphens. It is stored at once, since
    // a second call would otherwise create a different identifier.
    const QString created = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    userDefaults().setValue(Key::userID, created);
    return created;
}

std::optional<QRectF> Settings::latestSelection() const
{
    const std::optional<QVariantMap> stored = userDefaults().value<QVariantMap>(Key::latestSelection);
    if (!stored)
        return std::nullopt;
    QHash<QString, double> numbers;
    for (auto entry = stored->begin(); entry != stored->end(); ++entry) {
        // An entry that cannot be read as a number rejects the whole map, even if its name is not
        // one of the four needed below.
        const std::optional<double> number = StoredValue<double>::read(entry.value());
        if (!number)
            return std::nullopt;
        numbers.insert(entry.key(), *number);
    }
    // A partial rectangle counts as none: with x, y and width but no height, the lookup below
    // would otherwise supply 0 for the height.
    for (const char* name : {"x", "y", "width", "height"}) {
        if (!numbers.contains(QLatin1StringView(name)))
            return std::nullopt;
    }
    return QRectF(numbers.value(QStringLiteral("x")), numbers.value(QStringLiteral("y")),
                  numbers.value(QStringLiteral("width")), numbers.value(QStringLiteral("height")));
}

void Settings::saveLatestSelection(const std::optional<QRectF>& rect)
{
    if (!rect) {
        userDefaults().removeObject(Key::latestSelection);
        return;
    }
    userDefaults().setValue(Key::latestSelection, QVariantMap {
        {QStringLiteral("x"), rect->x()},
        {QStringLiteral("y"), rect->y()},
        {QStringLiteral("width"), rect->width()},
        {QStringLiteral("height"), rect->height()},
    });
}

SelectionPresetType Settings::selectionPresetType() const
{
    const QString stored = userDefaults().value<QString>(Key::selectionPresetType).value_or(QString());
    return fromRawValue<SelectionPresetType>(stored).value_or(SelectionPresetType::freeform);
}

void Settings::setSelectionPresetType(SelectionPresetType type)
{
    userDefaults().setValue(Key::selectionPresetType, rawValue(type));
}

AfterSelectionAction Settings::afterSelectionAction() const
{
    // Any number except 0 means pinning, so a stored 2 gives pinSelection, while the two OCR
    // getters accept only 1 and read 2 like a missing value.
    return storedInteger(Key::afterSelectionAction) != 0 ? AfterSelectionAction::pinSelection
                                                         : AfterSelectionAction::showSelectedArea;
}

void Settings::setAfterSelectionAction(AfterSelectionAction action)
{
    // The enumerator's number is the stored form, so renumbering the enumeration would change the
    // meaning of choices already stored.
    storeInteger(Key::afterSelectionAction, static_cast<qint64>(action));
}

OCRRecognitionObjects Settings::ocrRecognitionObjects() const
{
    return storedInteger(Key::ocrRecognitionObjects) == 1 ? OCRRecognitionObjects::screenshotsAndMovies
                                                          : OCRRecognitionObjects::screenshots;
}

void Settings::setOcrRecognitionObjects(OCRRecognitionObjects objects)
{
    storeInteger(Key::ocrRecognitionObjects, static_cast<qint64>(objects));
}

OCRCPUUsage Settings::ocrCPUUsage() const
{
    return storedInteger(Key::ocrCPUUsage) == 1 ? OCRCPUUsage::normal : OCRCPUUsage::background;
}

void Settings::setOcrCPUUsage(OCRCPUUsage usage)
{
    storeInteger(Key::ocrCPUUsage, static_cast<qint64>(usage));
}

void Settings::migrateIfNeeded()
{
    // First change: pinning became the action after a selection and text
    // recognition was switched on for everybody.
    if (!isFlagSet(Key::migrationV1)) {
        // These writes replace whatever was chosen before. The flag comes last, so a run that ends
        // midway repeats the whole step on the next call.
        setAfterSelectionAction(AfterSelectionAction::pinSelection);
        m_enableOCRFeature.set(true);
        setOcrRecognitionObjects(OCRRecognitionObjects::screenshots);
        setOcrCPUUsage(OCRCPUUsage::background);
        userDefaults().setValue(Key::migrationV1, true);
    }
    // Second change: showing the selected area became the action again.
    if (!isFlagSet(Key::migrationV2)) {
        // Has to follow the first change: with neither flag set, the action goes to pinSelection
        // and then to showSelectedArea, while the reverse order would leave pinning in force.
        setAfterSelectionAction(AfterSelectionAction::showSelectedArea);
        userDefaults().setValue(Key::migrationV2, true);
    }
}

} // namespace orvel
