#pragma once

#include "app/sharing/SharingServicePicker.h"

#include "Platform/dispatch/SerialQueue.h"

#include <QByteArray>
#include <QObject>

#include <functional>

namespace orvel {

// The share menu of an editor: its own entries (end with an upload, copy the
// image, copy its text) above the desktop's. The editor's entries run once
// the menu has closed, and only while the handler lives. A desktop entry
// gets the rendered image as a temporary PNG file, and the editor windows
// step down among the others while the desktop's program takes over.
class ImageEditorSharingServiceHandler final : public QObject, public SharingServiceHandlerDelegate {
public:
    struct EditorActions {
        std::function<void()> createLink;
        std::function<void()> copyToClipboard;
        std::function<void()> copyText;
        std::function<void()> lowerEditorWindows;
    };
    // Hands the files to the desktop's service.
    using DesktopPerformer = std::function<void(DesktopSharingService service, const QList<QUrl>& fileURLs)>;

    explicit ImageEditorSharingServiceHandler(EditorActions actions, DesktopPerformer perform = performOnDesktop,
                                              QObject* parent = nullptr);
    ~ImageEditorSharingServiceHandler() override;

    // The menu for the rendered image; none when there is no temporary file
    // to give the desktop.
    SharingServicePicker* makePicker(const QByteArray& pngData, QWidget* parent);

    QList<OrvelSharingService*> sharingServices(const QList<QUrl>& fileURLs) override;
    void didChoosePlatformService(DesktopSharingService service, const QList<QUrl>& fileURLs) override;

    // "Create Link (Enter)": the entry of the editor's Return key.
    static QString createLinkTitle();
    static void performOnDesktop(DesktopSharingService service, const QList<QUrl>& fileURLs);

private:
    // Runs the action on the main queue, unless the handler has gone by then.
    void later(std::function<void()> action);

    EditorActions m_actions;
    DesktopPerformer m_perform;
    QByteArray m_pngData;
    SerialQueue m_fileQueue{QStringLiteral("orvel.editor.share-file")};
};

} // namespace orvel
