#pragma once

#include "Platform/defaults/StoredValue.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <mutex>
#include <optional>

namespace orvel {

class SerialQueue;

// The per-user key-value store of the application's preferences: one JSON file
// (mode 0600, replaced atomically) and one in-memory picture of it, through
// which every read and write goes, so that what one component writes all
// others see at once. Values are Booleans, numbers, texts, dates, binary data,
// and lists and dictionaries of these; dates and data keep their kind in the
// file. Writes reach the disk shortly after, off the calling thread; a failed
// write (a full disk) leaves the old file whole, is logged and signalled once,
// and the next change, or the program's exit, tries again with every value
// held. A file that exists but cannot be read (a pipe, a device or a folder
// in its place, one far larger than settings are, one that cannot be
// opened), or is no settings and cannot be set aside, is never written over:
// the changes then live in memory alone.
class UserDefaults : public QObject {
    Q_OBJECT
public:
    explicit UserDefaults(QString filePath, QObject* parent = nullptr);
    ~UserDefaults() override;

    // The application's store, $XDG_CONFIG_HOME/orvel/settings.json.
    static UserDefaults& standard();
    static QString standardFilePath();
    // Writes the standard store and forgets it, so that the next standard()
    // reads the file again as a new start of the program would.
    static void resetStandard();

    const QString& filePath() const { return m_filePath; }
    // Where the settings file went when it was found unreadable at the
    // start and set aside, so that the defaults apply and the user can be
    // told where the old settings are kept.
    const std::optional<QString>& setAsidePath() const { return m_setAsidePath; }
    // Why the settings file, there at the start, could not be read when it
    // is left alone for that ("Can't read \"<path>\": it is a pipe, not a
    // file"): this run's changes are then never written and hold only until
    // the program quits.
    const std::optional<QString>& fileLeftAloneFailure() const { return m_fileLeftAloneFailure; }

    // The stored value, or an invalid QVariant when the key holds nothing.
    QVariant object(const QString& key) const;
    bool contains(const QString& key) const;
    QStringList keys() const;

    template<class T>
    std::optional<T> value(const QString& key) const
    {
        const QVariant stored = object(key);
        if (!stored.isValid())
            return std::nullopt;
        return StoredValue<T>::read(stored);
    }

    template<class T>
    void setValue(const QString& key, const T& value)
    {
        setObject(key, StoredValue<T>::write(value));
    }

    // An invalid or null QVariant removes the key.
    void setObject(const QString& key, const QVariant& value);
    void removeObject(const QString& key);

    // Writes the pending changes now and waits for the file.
    void synchronize();

signals:
    void valueChanged(const QString& key);
    // A write failed where the one before succeeded (or was the first): the
    // failure names the file and the system's reason. Not signalled again
    // until a write succeeds. Comes from the writer's thread.
    void writeFailed(const QString& failure);

private:
    void load();
    // The file stays as it is, for the reason given.
    void leaveFileAlone(const QString& reason);
    void scheduleWrite();
    void writeFile();

    const QString m_filePath;
    mutable std::mutex m_mutex;
    QVariantMap m_values;
    // Changes made since the file was last written.
    bool m_unwrittenChanges = false;
    bool m_writeQueued = false;
    // Set when the file exists but could not be read: it is never replaced.
    bool m_fileLeftAlone = false;
    std::optional<QString> m_fileLeftAloneFailure;
    std::optional<QString> m_setAsidePath;
    // The reason the last write failed, reported once while it lasts.
    std::optional<QString> m_lastWriteFailure;
    std::unique_ptr<SerialQueue> m_writer;
};

} // namespace orvel
