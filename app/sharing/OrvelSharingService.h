#pragma once

#include <QAction>

#include <functional>

namespace orvel {

// A share entry the application carries out itself: choosing it runs its
// handler. Being its own class tells it from the desktop's entries.
class OrvelSharingService : public QAction {
public:
    OrvelSharingService(const QString& title, const QIcon& image, std::function<void()> handler, QObject* parent = nullptr);
};

// The application's own share entries for captures.
enum class OrvelSharingServiceType { copyLink, copyToClipboard, copyText };

} // namespace orvel
