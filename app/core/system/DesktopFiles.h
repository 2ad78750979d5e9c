#pragma once

#include <QDBusConnection>
#include <QList>
#include <QUrl>

#include <functional>

// The desktop's handling of files, where the application hands them on.
namespace orvel::DesktopFiles {

// Opens each with the application the desktop chooses for it.
void open(const QList<QUrl>& urls);
// Reveals the files in the file manager (org.freedesktop.FileManager1), or
// opens their folders where no file manager answers.
void show(const QList<QUrl>& fileURLs, const QDBusConnection& bus = QDBusConnection::sessionBus());
// "xdg-email --attach <file> …", the desktop's way to a new message. Calls
// failed on the main thread, with the words to tell the user, when no mail
// program took the message: xdg-email could not be started, found no way to
// open a message (its status 3), or the way it chose failed (status 4) where
// that was the desktop's opener (gio, exo-open) or a MAILER naming no program
// that can run. Where the desktop names a mail program for mailto links,
// which a desktop without a hand-over of its own runs and waits for, such an
// end is that program's failure once it started, and is told as such, with
// xdg-email's status. A MAILER's program that ran and then failed met the
// user with its own failure and is not told again, however soon it failed.
void startMail(const QList<QUrl>& fileURLs, std::function<void(const QString& told)> failed);

} // namespace orvel::DesktopFiles
