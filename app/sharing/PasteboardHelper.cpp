#include "app/sharing/PasteboardHelper.h"

#include "app/core/utilities/LatencyMarks.h"

#include "Platform/dispatch/MainQueue.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace orvel {

void PasteboardHelper::copy(const QImage& image)
{
    // The clipboard belongs to the main thread; a copy asked for elsewhere goes there.
    MainQueue::runOnMain([image, analytics = m_analytics.get()] {
        QGuiApplication::clipboard()->setImage(image);
        LatencyMarks::mark(LatencyMarks::imageOnClipboard);
        analytics->trackEvent(ActionType::copyScreenshot);
    });
}

bool PasteboardHelper::copy(const QList<QUrl>& fileURLs)
{
    assertMainThread("PasteboardHelper::copy");
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    auto* content = new QMimeData;
    content->setUrls(fileURLs);
    // GNOME-style file managers read files to paste from their own type.
    QByteArray copiedFiles = QByteArrayLiteral("copy");
    for (const QUrl& url : fileURLs)
        copiedFiles += '\n' + url.toEncoded();
    content->setData(QStringLiteral("x-special/gnome-copied-files"), copiedFiles);
    clipboard->setMimeData(content);
    return clipboard->mimeData() && clipboard->mimeData()->hasUrls();
}

bool PasteboardHelper::copyLinks(const QList<QUrl>& links)
{
    assertMainThread("PasteboardHelper::copyLinks");
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (links.isEmpty() || !clipboard)
        return false;
    QStringList texts;
    for (const QUrl& link : links)
        texts.append(link.toString(QUrl::FullyEncoded));
    // One link per line: chat and mail programs paste them as separate links.
    const QString text = texts.join(QLatin1Char('\n'));
    clipboard->setText(text);
    return clipboard->text() == text;
}

} // namespace orvel
