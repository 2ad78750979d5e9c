#pragma once

#include <QIcon>
#include <QString>

namespace orvel {

// An icon made of the PNG pictures the build rendered into a resource folder
// and its subfolders, one picture per size. Drawing it needs neither the SVG
// code nor an image plugin, which would add to every start.
QIcon renderedIcon(const QString& resourceFolder);

// The tray icon at the tray's usual sizes, from the pixels the build rendered
// at ":/icons/tray/<name>-<size>.argb32": showing it at start decodes nothing.
QIcon renderedTrayIcon();

// Orvel's own icon at the sizes a window's title bar and the task lists ask
// for, built in at ":/icons/hicolor/<size>/apps/orvel.png", where
// QIcon::fromTheme("orvel") finds it too while Orvel is not installed.
QIcon applicationIcon();

} // namespace orvel
