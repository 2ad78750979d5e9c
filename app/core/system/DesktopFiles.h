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
// failed on the main thread when no mail program took the message: xdg-email
// could not be started, found no way to open a message (its status 3), or
// the way it chose failed (status 4) where that was the desktop's opener
// (gio, exo-open) or a MAILER naming no program that can run. A MAILER's
// program that ran and then failed is no such failure, however soon.
void startMail(const QList<QUrl>& fileURLs, std::function<void()> failed);

} // namespace orvel::DesktopFiles
