#pragma once

#include "app/editor/ImageEditorManager.h"

#include "Platform/container/ServiceContainer.h"

namespace orvel {

// Declares the image editor's service, which may be resolved on the main
// thread only. Declaring builds nothing.
inline void registerEditorServices()
{
    ServiceContainer::shared().registerType<ImageEditorService, ImageEditorManager>(
        QStringLiteral("imageEditorService"), ServiceContainer::Thread::Main);
}

} // namespace orvel
