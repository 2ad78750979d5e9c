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
// failed on the main thread when it could not be started or ended saying it
// found no mail program (its status 3). A mail program that ran and failed
// later is no such failure.
void startMail(const QList<QUrl>& fileURLs, std::function<void()> failed);

} // namespace orvel::DesktopFiles
