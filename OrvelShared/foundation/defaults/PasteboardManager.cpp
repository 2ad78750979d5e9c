/*
 * Writes a link to the clipboard as plain text.
 */
#include "OrvelShared/foundation/defaults/PasteboardManager.h"

#include "Platform/dispatch/MainQueue.h"

#include <QClipboard>
#include <QGuiApplication>

namespace orvel {

bool PasteboardManager::copyToPasteBoard(const QUrl& link)
{
    assertMainThread("PasteboardManager::copyToPasteBoard");
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // The fully encoded form keeps a space as %20, so the pasted link stays in one piece.
    clipboard->setText(link.toString(QUrl::FullyEncoded));
    return true;
}

} // namespace orvel
