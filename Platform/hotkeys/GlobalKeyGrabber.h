#pragma once

#include "Platform/core/Result.h"

#include <QObject>
#include <QString>
#include <Qt>

namespace orvel {

// A key with the modifiers held together with it, as the desktop names them:
// an X keysym (a plain number, the same on every keyboard layout that has the
// key) and Qt's modifiers, where Meta is the Super key. The keypad modifier and
// the lock keys take no part: a chord fires whatever Caps Lock and Num Lock say.
struct KeyChord {
    quint32 keysym = 0;
    Qt::KeyboardModifiers modifiers;

    bool operator==(const KeyChord&) const = default;
};

// Why the desktop refused to grab a chord.
struct KeyGrabError {
    enum class Kind {
        heldByAnotherProgram,
        unknownKey,
        unsupportedDisplay,
        serverError,
    };

    Kind kind = Kind::serverError;
    // The display server's own error code, for serverError.
    int serverErrorCode = 0;

    QString description() const;

    bool operator==(const KeyGrabError&) const = default;
};

// Grabs key chords on the whole desktop: while a chord is grabbed, its presses
// reach this process and no other program. That makes a grab the wrong tool for
// keys that matter only inside our own windows (Escape, Return, plain letters):
// those belong to window shortcuts, which leave the keys to other programs.
//
// A chord may be grabbed several times; it stays grabbed until it has been
// ungrabbed as often. Lives on the main thread, where its signals arrive. Back
// ends come from the PlatformLoader.
class GlobalKeyGrabber : public QObject {
    Q_OBJECT

public:
    ~GlobalKeyGrabber() override = default;

    virtual Result<void, KeyGrabError> grab(const KeyChord& chord) = 0;
    virtual void ungrab(const KeyChord& chord) = 0;

signals:
    void keyPressed(const orvel::KeyChord& chord);
    // Sent when the chord's key goes up, also when its modifiers went up first.
    void keyReleased(const orvel::KeyChord& chord);
    // A grab that held until the keyboard mapping changed and could not be renewed.
    void grabLost(const orvel::KeyChord& chord, const orvel::KeyGrabError& error);

protected:
    using QObject::QObject;
};

} // namespace orvel
