#include "app/sharing/PasteboardHelper.h"

#include "app/core/utilities/LatencyMarks.h"
#include "app/sharing/FileReferences.h"

#include "Platform/dispatch/MainQueue.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

namespace orvel {

namespace {

// Whether a copy took is whether this program now holds the clipboard, which
// the platform knows without asking the display server; reading the content
// back would wait on the server for each question, and on another owner's
// answer when the clipboard was lost meanwhile.
bool holdsTheClipboard(const QClipboard& clipboard)
{
    return clipboard.ownsClipboard();
}

// Links go to the clipboard as one text, one per line.
QString linkText(const QList<QUrl>& links)
{
    QStringList lines;
    for (const QUrl& link : links)
        lines.append(link.toString());
    return lines.join(QLatin1Char('\n'));
}

} // namespace

void PasteboardHelper::copy(const QImage& image, std::function<void(bool copied)> completion)
{
    // The clipboard belongs to the main thread; a copy asked for elsewhere goes there.
    MainQueue::runOnMain([image, analytics = m_analytics.get(), completion = std::move(completion)] {
        QClipboard* clipboard = QGuiApplication::clipboard();
        bool copied = false;
        if (clipboard && !image.isNull()) {
            clipboard->setImage(image);
            copied = holdsTheClipboard(*clipboard);
        }
        if (copied) {
            LatencyMarks::mark(LatencyMarks::imageOnClipboard);
            analytics->trackEvent(ActionType::copyScreenshot);
        }
        if (completion)
            completion(copied);
    });
}

bool PasteboardHelper::copy(const QList<QUrl>& urls)
{
    assertMainThread("PasteboardHelper::copy");
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || urls.isEmpty())
        return false;
    auto* content = new QMimeData;
    if (std::all_of(urls.cbegin(), urls.cend(), [](const QUrl& url) { return url.isLocalFile(); })) {
        setFileReferences(*content, urls);
    } else {
        content->setText(linkText(urls));
    }
    clipboard->setMimeData(content);
    return holdsTheClipboard(*clipboard);
}

bool PasteboardHelper::clearIfHolding(const QList<QUrl>& links)
{
    assertMainThread("PasteboardHelper::clearIfHolding");
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Held by this program, the content is read without asking the display
    // server; held by another, it is something the user copied since.
    if (!clipboard || !holdsTheClipboard(*clipboard))
        return false;
    const QMimeData* content = clipboard->mimeData();
    if (!content || content->hasUrls())
        return false;
    QStringList lines = content->text().split(QLatin1Char('\n'));
    const qsizetype copied = lines.size();
    for (const QUrl& link : links)
        lines.removeAll(link.toString());
    if (lines.size() == copied)
        return false;
    if (lines.isEmpty())
        clipboard->clear();
    else
        clipboard->setText(lines.join(QLatin1Char('\n')));
    return true;
}

} // namespace orvel
