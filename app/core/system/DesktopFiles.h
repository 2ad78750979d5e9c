#pragma once

#include <QDBusConnection>
#include <QList>
#include <QUrl>

// The desktop's handling of files, where the application hands them on.
namespace orvel::DesktopFiles {

// Opens each with the application the desktop chooses for it.
void open(const QList<QUrl>& urls);
// Reveals the files in the file manager (org.freedesktop.FileManager1), or
// opens their folders where no file manager answers.
void show(const QList<QUrl>& fileURLs, const QDBusConnection& bus = QDBusConnection::sessionBus());
// "xdg-email --attach <file> …", the desktop's way to a new message; false
// when it could not be started.
bool startMail(const QList<QUrl>& fileURLs);

} // namespace orvel::DesktopFiles
