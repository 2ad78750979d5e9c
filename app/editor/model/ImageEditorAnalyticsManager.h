#pragma once

#include "app/core/analytics/ActionProperty.h"
#include "app/core/analytics/AnalyticsService.h"

#include "Platform/container/ServiceContainer.h"

#include <QList>
#include <QSizeF>
#include <QStringList>

namespace orvel {

class UserAccountStoreService;

// Turns how an editor was used into the analytics properties of its output.
class ImageEditorAnalyticsManager {
public:
    // The editor view's size, the colour codes picked in palette order, the
    // annotation types used, and whether undo and redo were.
    AnalyticsProperties properties(const QSizeF& viewSize, const QList<qint64>& colorCodes,
                                   const QStringList& annotationTypes, bool undoUsed, bool redoUsed) const;
    // Where the editor sends its own events.
    AnalyticsService& analyticsService() const { return *m_analyticsService; }

private:
    LazyInjected<UserAccountStoreService> m_userStore{QStringLiteral("userAccountStoreService")};
    LazyInjected<AnalyticsService> m_analyticsService{QStringLiteral("analyticsService")};
};

} // namespace orvel
