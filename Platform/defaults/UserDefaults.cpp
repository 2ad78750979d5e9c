/*
 * Keeps settings in a map in memory and mirrors them to one JSON file through a serial writer
 * queue. The constructor loads the file; a change then updates the map under m_mutex, marks it
 * unwritten and queues a write unless one is pending. The writer turns a snapshot of the map into
 * JSON and replaces the file with the mutex released. toJson() and fromJson() have to stay a
 * matching pair, since one reads at the next start what the other wrote. The standard store has a
 * mutex of its own and is written once more by an exit handler.
 */
#include "Platform/defaults/UserDefaults.h"

#include "Platform/core/AsideFile.h"
#include "Platform/core/FileReplacement.h"
#include "Platform/core/StoreFile.h"
#include "Platform/dispatch/SerialQueue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace orvel {

namespace {

const QString dateTag = QStringLiteral("$date");
// Far more than any settings hold: a larger file is something else.
constexpr qint64 kLargestSettingsFile = 16 * 1024 * 1024;
const QString dataTag = QStringLiteral("$data");

// The date in UTC as ISO 8601 with milliseconds ("2024-03-05T14:07:09.250Z"),
// formatted without Qt's calendar: the last write, at the program's exit,
// comes after Qt's calendars are gone, when QDateTime::toString() gives an
// empty text. An invalid date gives an empty text too.
QString isoDateWithMilliseconds(const QDateTime& date)
{
    if (!date.isValid())
        return {};
    const qint64 milliseconds = date.toMSecsSinceEpoch();
    // Rounds down, where plain division rounds towards zero, so that dates before 1970 keep a
    // millisecond part from 0 to 999: -1500 ms gives -1 - 1 = -2 seconds and 500 ms, not -1 second
    // and -500 ms.
    const qint64 seconds = milliseconds / 1000 - (milliseconds % 1000 < 0 ? 1 : 0);
    const std::time_t time = seconds;
    std::tm utc{};
    if (!gmtime_r(&time, &utc))
        return {};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(milliseconds - seconds * 1000));
    return QString::fromLatin1(text);
}

QJsonValue toJson(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    // The integer types share one form, so an int or unsigned value comes back from fromJson() as
    // a qint64.
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QDateTime:
        // JSON has no date type, so the date is wrapped in an object whose only member is the tag,
        // which is how fromJson() tells it from a plain text.
        return QJsonObject{{dateTag, isoDateWithMilliseconds(value.toDateTime())}};
    case QMetaType::QByteArray:
        return QJsonObject{{dataTag, QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QVariantList:
    // A QStringList is written like any other list and comes back as a QVariantList of strings.
    case QMetaType::QStringList: {
        QJsonArray array;
        for (const QVariant& item : value.toList())
            array.append(toJson(item));
        return array;
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            object.insert(it.key(), toJson(it.value()));
        return object;
    }
    default:
        // The key stays in the file with a null, which fromJson() turns into an invalid QVariant.
        qWarning("UserDefaults cannot store a value of type %s", value.typeName());
        return QJsonValue::Null;
    }
}

QVariant fromJson(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // JSON knows one number type, so whole numbers are told apart by value. The smallest
        // qint64 serves as the mark for "not whole": 2.5 yields the mark and stays a double, while
        // 3.0 yields 3 and comes back as a qint64, even if it was stored as a double.
        const qint64 whole = value.toInteger(std::numeric_limits<qint64>::min());
        if (whole != std::numeric_limits<qint64>::min() && double(whole) == number)
            return whole;
        return number;
    }
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        QVariantList list;
        for (const QJsonValue& item : value.toArray())
            list.append(fromJson(item));
        return list;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        // Only an object with the tag as its single member is a date; with further members it is
        // read as an ordinary map.
        if (object.size() == 1 && object.contains(dateTag))
            return QDateTime::fromString(object.value(dateTag).toString(), Qt::ISODateWithMs);
        if (object.size() == 1 && object.contains(dataTag))
            return QByteArray::fromBase64(object.value(dataTag).toString().toLatin1());
        QVariantMap map;
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), fromJson(it.value()));
        return map;
    }
    default:
        return {};
    }
}

// Never destroyed: work that ends while the program exits still reads and
// writes the settings. The exit writes what was changed until then.
struct StandardStore {
    std::mutex mutex;
    std::unique_ptr<UserDefaults> instance;
    bool writtenAtExit = false;
};

StandardStore& standardStore()
{
    static StandardStore* const store = new StandardStore;
    return *store;
}

// The exit handler. The instance is null when resetStandard() ran and nobody asked for the store
// again; there is then nothing left to write.
void writeStandardStore()
{
    StandardStore& store = standardStore();
    const std::lock_guard lock(store.mutex);
    if (store.instance)
        store.instance->synchronize();
}

} // namespace

UserDefaults::UserDefaults(QString filePath, QObject* parent)
    : QObject(parent), m_filePath(std::move(filePath)),
      m_writer(std::make_unique<SerialQueue>(QStringLiteral("com.orvel.UserDefaults")))
{
    // No other thread can know the object yet, so load() fills the members without taking m_mutex.
    load();
}

UserDefaults::~UserDefaults()
{
    // Writes what is pending while the object is still whole. m_writer is the last member declared
    // and so the first destroyed: its thread is joined before the mutex and the values that its
    // work uses go away.
    synchronize();
}

UserDefaults& UserDefaults::standard()
{
    StandardStore& store = standardStore();
    // Held while the file is loaded too, so that threads asking for the first time together get
    // the same instance. The reference returned is good until resetStandard().
    const std::lock_guard lock(store.mutex);
    if (!store.instance) {
        store.instance = std::make_unique<UserDefaults>(standardFilePath());
        // Registered with the first store, where the exit would destroy a
        // static one.
        if (!std::exchange(store.writtenAtExit, true))
            std::atexit(&writeStandardStore);
    }
    return *store.instance;
}

QString UserDefaults::standardFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/orvel/settings.json");
}

void UserDefaults::resetStandard()
{
    // Declared outside the locked block, so that the old store is destroyed, with its write and
    // the joining of its thread, after the mutex is released.
    std::unique_ptr<UserDefaults> previous;
    {
        StandardStore& store = standardStore();
        const std::lock_guard lock(store.mutex);
        previous = std::move(store.instance);
    }
}

QVariant UserDefaults::object(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_values.value(key);
}

bool UserDefaults::contains(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_values.contains(key);
}

QStringList UserDefaults::keys() const
{
    std::lock_guard lock(m_mutex);
    // Sorted by key, as QVariantMap keeps them, not in the order they were set.
    return m_values.keys();
}

void UserDefaults::setObject(const QString& key, const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        removeObject(key);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_values.insert(key, value);
    }
    // The lock has to be released by now: scheduleWrite() takes the same non-recursive mutex, and
    // so does a directly connected slot that reads the new value. The old value is not compared,
    // so setting an equal one writes and signals as well.
    scheduleWrite();
    emit valueChanged(key);
}

void UserDefaults::removeObject(const QString& key)
{
    {
        std::lock_guard lock(m_mutex);
        // Removing a key that is not there changes nothing, so it neither writes nor signals.
        if (m_values.remove(key) == 0)
            return;
    }
    scheduleWrite();
    emit valueChanged(key);
}

void UserDefaults::synchronize()
{
    // The queue is serial, so this runs after the writes queued earlier, and writeFile() returns
    // at once if they left nothing unwritten.
    m_writer->sync([this] { writeFile(); });
}

void UserDefaults::load()
{
    const StoreFileReading file = readStoreFile(m_filePath, kLargestSettingsFile);
    // A first start: the store begins empty, and the first change creates the file.
    if (!file.exists)
        return;
    if (file.failure) {
        // Writing now would replace settings that may well be fine once the
        // file can be read again.
        leaveFileAlone(*file.failure);
        qWarning("Cannot read the settings file %s (%s); it is left unchanged and changes are kept in memory only",
                 qPrintable(m_filePath), qPrintable(*file.failure));
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.content, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        // Keep the unreadable file for the user instead of overwriting it.
        const QString asidePath = moveFileAside(m_filePath);
        qWarning("The settings file %s cannot be read (%s); %s and the defaults apply", qPrintable(m_filePath),
                 qPrintable(error.errorString()),
                 qPrintable(asidePath.isEmpty() ? QStringLiteral("it could not be moved aside")
                                                : QStringLiteral("it was moved to ") + asidePath));
        if (!asidePath.isEmpty())
            m_setAsidePath = asidePath;
        else
            leaveFileAlone(QStringLiteral("it holds no settings (%1) and could not be moved aside").arg(error.errorString()));
        return;
    }
    const QJsonObject root = document.object();
    // Inserted directly and not through setObject(), which would queue a write of what was just
    // read and signal each key.
    for (auto it = root.begin(); it != root.end(); ++it)
        m_values.insert(it.key(), fromJson(it.value()));
}

void UserDefaults::leaveFileAlone(const QString& reason)
{
    m_fileLeftAlone = true;
    m_fileLeftAloneFailure = QStringLiteral("Can't read \"%1\": %2").arg(m_filePath, reason);
}

void UserDefaults::scheduleWrite()
{
    {
        std::lock_guard lock(m_mutex);
        m_unwrittenChanges = true;
        // Several changes made before the writer runs share one write, because the snapshot is
        // taken only when it does: three quick changes queue one writeFile(), which sees all
        // three.
        if (m_writeQueued || m_fileLeftAlone)
            return;
        m_writeQueued = true;
    }
    m_writer->async([this] { writeFile(); });
}

void UserDefaults::writeFile()
{
    QJsonObject root;
    {
        std::lock_guard lock(m_mutex);
        // Cleared under the same lock that covers the snapshot. A change that comes later finds no
        // write queued and queues its own, so it cannot slip between the two.
        m_writeQueued = false;
        if (!m_unwrittenChanges || m_fileLeftAlone)
            return;
        // Cleared before the disk is touched, so that a change made during the write sets it
        // again. Clearing it after a successful write would lose that change.
        m_unwrittenChanges = false;
        for (auto it = m_values.begin(); it != m_values.end(); ++it)
            root.insert(it.key(), toJson(it.value()));
    }
    const Result<void, QString> written = replaceFileContents(m_filePath, QJsonDocument(root).toJson(QJsonDocument::Indented));
    bool newlyFailing = false;
    {
        std::lock_guard lock(m_mutex);
        if (written) {
            m_lastWriteFailure.reset();
            return;
        }
        // The values stay in memory and the old file stays whole; the next
        // change or synchronize() tries again. A disk that stays full is
        // reported once, not at every change.
        m_unwrittenChanges = true;
        // An empty optional differs from any reason, so the first failure is logged, and later
        // ones only when the reason changes. The signal is stricter: reasons A, A, B in a row give
        // two log lines but one writeFailed().
        if (m_lastWriteFailure != written.error())
            qWarning("The settings stay in memory only: %s", qPrintable(written.error()));
        newlyFailing = !m_lastWriteFailure;
        m_lastWriteFailure = written.error();
    }
    // Emitted with the mutex released, so that a directly connected slot can call back into the
    // store.
    if (newlyFailing)
        emit writeFailed(written.error());
}

} // namespace orvel
