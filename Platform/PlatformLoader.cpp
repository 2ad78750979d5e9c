/*
 * Maps a facility of the desktop to an X11 or a null back end and builds the matching object. The
 * choice is made in backend(), from the display server Qt runs on and an optional override;
 * capabilities() and the create functions ask it anew on each call, so both follow the same
 * choice. The loader stores just those two inputs, and the caller owns what it makes. Functions
 * that need Qt's X connection look it up when called, so the application object must still exist
 * then.
 */
#include "Platform/PlatformLoader.h"

#include "Platform/grab/NullScreenGrabber.h"
#include "Platform/grab/NullScreenSettling.h"
#include "Platform/grab/X11ScreenGrabber.h"
#include "Platform/grab/X11ScreenSettling.h"
#include "Platform/hotkeys/NullKeyGrabber.h"
#include "Platform/hotkeys/X11KeyGrabber.h"
#include "Platform/input/NullInputClock.h"
#include "Platform/input/NullKeyboardFocus.h"
#include "Platform/input/NullKeyboardGrabber.h"
#include "Platform/input/NullMouseMonitor.h"
#include "Platform/input/NullPointerGrabber.h"
#include "Platform/input/X11InputClock.h"
#include "Platform/input/X11KeyboardFocus.h"
#include "Platform/input/X11KeyboardGrabber.h"
#include "Platform/input/X11MouseMonitor.h"
#include "Platform/input/X11PointerGrabber.h"
#include "Platform/media/MediaEncodingModule.h"
#include "Platform/media/MediaModuleTexts.h"
#include "Platform/recording/DevicePipeline.h"
#include "Platform/recording/NullScreenFrameSource.h"
#include "Platform/recording/X11ScreenFrameSource.h"
#include "Platform/windows/NullDesktopLayer.h"
#include "Platform/windows/NullInputOnlyWindow.h"
#include "Platform/windows/NullWindowInputShape.h"
#include "Platform/windows/NullWindowList.h"
#include "Platform/windows/X11DesktopLayer.h"
#include "Platform/windows/X11InputOnlyWindow.h"
#include "Platform/windows/X11WindowInputShape.h"
#include "Platform/windows/X11WindowList.h"

#include <QGuiApplication>

namespace orvel {

namespace {

// Qt's offscreen platform answers as an X11 application too, with no
// connection behind it: only a connection makes the display server X11.
QNativeInterface::QX11Application* qtOnX11()
{
    // qGuiApp is null before the application object exists, and nativeInterface() gives null on a
    // platform plugin without X11; both end as null here.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && x11->connection() ? x11 : nullptr;
}

// An empty text is dropped silently. The comparison with toString() is exact, so "X11" in capitals
// draws the warning and overrides nothing.
std::optional<PlatformBackend> overridingBackend(const QString& override)
{
    if (override.isEmpty())
        return std::nullopt;
    // A new back end must join this list as well, or its name is never matched.
    for (PlatformBackend backend : {PlatformBackend::null, PlatformBackend::x11}) {
        if (override == toString(backend))
            return backend;
    }
    qWarning("%s=%s names no back end (null, x11); the display server chooses", PlatformLoader::overrideVariable,
             qPrintable(override));
    return std::nullopt;
}

// Reads static members of the X11 classes, so asking what is possible creates no back end.
PlatformCapabilities x11Capabilities(PlatformFacility facility)
{
    switch (facility) {
    case PlatformFacility::screenGrab:
        return X11ScreenGrabber::capabilities;
    case PlatformFacility::pointerInput:
        return X11MouseMonitor::capabilities;
    case PlatformFacility::windowList:
        return X11WindowList::capabilities;
    case PlatformFacility::globalKeys:
        return X11KeyGrabber::capabilities;
    case PlatformFacility::desktopLayer:
        return X11DesktopLayer::capabilities;
    case PlatformFacility::inputShape:
        return X11WindowInputShape::capabilities;
    }
    // Reached only by a value outside the enumeration. Without a default label, the compiler can
    // warn when a new facility has no case.
    return {};
}

} // namespace

QString toString(PlatformBackend backend)
{
    switch (backend) {
    case PlatformBackend::null:
        return QStringLiteral("null");
    case PlatformBackend::x11:
        return QStringLiteral("x11");
    }
    return {};
}

const PlatformLoader& PlatformLoader::forApplication()
{
    // A local static is initialised once, even when several threads call; a later change of the
    // environment variable has no effect on it.
    static const PlatformLoader loader(qtOnX11() ? DisplayServer::x11 : DisplayServer::other,
                                       qEnvironmentVariable(overrideVariable));
    return loader;
}

PlatformLoader::PlatformLoader(DisplayServer server, const QString& override)
    : m_server(server)
    , m_override(overridingBackend(override))
{
}

PlatformBackend PlatformLoader::backend(PlatformFacility facility) const
{
    // Key grabs are made on, and their presses read from, the X connection
    // Qt itself reads events from, and the desktop layer stacks the windows Qt
    // makes there, and the input shape goes on them; no override can lend Qt
    // one.
    const bool needsQtsConnection = facility == PlatformFacility::globalKeys
        || facility == PlatformFacility::desktopLayer || facility == PlatformFacility::inputShape;
    // Tested before the override: with "x11" set on the offscreen platform, globalKeys still gives
    // null while screenGrab gives x11. The create functions rely on this order when they use
    // qtOnX11()->connection() without a null check.
    if (needsQtsConnection && m_server != DisplayServer::x11)
        return PlatformBackend::null;
    // On an X11 server the override "null" also reaches the three facilities above, since the test
    // before it only rules out a missing connection.
    if (m_override)
        return *m_override;
    return m_server == DisplayServer::x11 ? PlatformBackend::x11 : PlatformBackend::null;
}

PlatformCapabilities PlatformLoader::capabilities(PlatformFacility facility) const
{
    switch (backend(facility)) {
    case PlatformBackend::null:
        return {};
    case PlatformBackend::x11:
        return x11Capabilities(facility);
    }
    return {};
}

PlatformCapabilities PlatformLoader::capabilities() const
{
    // Null back ends add no flags, so the union is empty when each facility falls back to null. A
    // facility left out of allFacilities would be missing here.
    PlatformCapabilities all;
    for (PlatformFacility facility : allFacilities)
        all |= capabilities(facility);
    return all;
}

std::unique_ptr<ScreenGrabber> PlatformLoader::createScreenGrabber() const
{
    if (backend(PlatformFacility::screenGrab) == PlatformBackend::x11)
        return std::make_unique<X11ScreenGrabber>();
    return std::make_unique<NullScreenGrabber>();
}

std::unique_ptr<ScreenFrameSource> PlatformLoader::createScreenFrameSource(const QRect& nativeRect,
                                                                          const QByteArray& displayName) const
{
    // Follows the same choice as createScreenGrabber(), so frames and single grabs come from the
    // same family. The null source is given neither the rectangle nor the display name.
    if (backend(PlatformFacility::screenGrab) == PlatformBackend::x11)
        return std::make_unique<X11ScreenFrameSource>(nativeRect, displayName);
    return std::make_unique<NullScreenFrameSource>();
}

std::unique_ptr<ScreenSettling> PlatformLoader::createScreenSettling() const
{
    // Both tests are needed: the override can make the back end x11 while m_server is other, and
    // qtOnX11() would then return null and be dereferenced.
    if (backend(PlatformFacility::screenGrab) == PlatformBackend::x11 && m_server == DisplayServer::x11)
        return std::make_unique<X11ScreenSettling>(qtOnX11()->connection());
    return std::make_unique<NullScreenSettling>();
}

Result<std::unique_ptr<DevicePipeline>, DevicePipelineError> PlatformLoader::openDevicePipeline(
    const DevicePipelineSettings& settings) const
{
    using Opened = Result<std::unique_ptr<DevicePipeline>, DevicePipelineError>;
    // Decided before the media module is touched, so an unsupported display is reported as such
    // whether or not the module can be used.
    if (backend(PlatformFacility::screenGrab) != PlatformBackend::x11)
        return Opened::failure({DevicePipelineError::Kind::unsupportedDisplay, {}, {}});
    // Lives until the function returns, and so spans the lookup, the call into the module and the
    // conversion of its result.
    const LoadableModule::Hold hold = MediaEncodingModule::module().hold();
    const auto open = MediaEncodingModule::module().function<MediaEncodingModule::OpenX11GrabPipeline>(
        MediaEncodingModule::openX11GrabPipeline);
    // A function that cannot be obtained from the module is reported as a movie failure of kind
    // noEncoder, with the lookup's own error kept inside.
    if (open.isFailure())
        return Opened::failure({DevicePipelineError::Kind::movieFailed, {},
                                {MovieWriterError::Kind::noEncoder, open.error()}});
    DevicePipeline* pipeline = nullptr;
    DevicePipelineError error;
    // The module's function answers through the two pointers: false means that the error is read,
    // true that the pipeline is.
    if (!open.value()(settings, &pipeline, &error))
        return Opened::failure(MediaModuleTexts::owned(std::move(error)));
    // The raw pointer goes into a unique_ptr at once, so ownership passes to the result and on to
    // the caller.
    return Opened::success(MediaModuleTexts::owning(std::unique_ptr<DevicePipeline>(pipeline)));
}

std::unique_ptr<GlobalMouseMonitor> PlatformLoader::createMouseMonitor() const
{
    // The override alone is enough here: the monitor is not handed Qt's connection, so it is made
    // even when Qt's windows are elsewhere.
    if (backend(PlatformFacility::pointerInput) == PlatformBackend::x11)
        return std::make_unique<X11MouseMonitor>();
    return std::make_unique<NullMouseMonitor>();
}

std::unique_ptr<PointerGrabber> PlatformLoader::createPointerGrabber() const
{
    if (backend(PlatformFacility::pointerInput) == PlatformBackend::x11)
        return std::make_unique<X11PointerGrabber>();
    return std::make_unique<NullPointerGrabber>();
}

std::unique_ptr<InputClock> PlatformLoader::createInputClock() const
{
    if (backend(PlatformFacility::pointerInput) == PlatformBackend::x11 && m_server == DisplayServer::x11)
        return std::make_unique<X11InputClock>();
    return std::make_unique<NullInputClock>();
}

std::unique_ptr<WindowList> PlatformLoader::createWindowList() const
{
    if (backend(PlatformFacility::windowList) == PlatformBackend::x11)
        return std::make_unique<X11WindowList>();
    return std::make_unique<NullWindowList>();
}

std::unique_ptr<GlobalKeyGrabber> PlatformLoader::createKeyGrabber() const
{
    // For globalKeys, x11 from backend() implies that m_server is x11, so qtOnX11() must be
    // non-null; that holds only if the constructor was given the server Qt really runs on. The
    // keyboard grabber and focus below depend on the same rule.
    if (backend(PlatformFacility::globalKeys) == PlatformBackend::x11)
        return std::make_unique<X11KeyGrabber>(qtOnX11()->connection());
    return std::make_unique<NullKeyGrabber>();
}

std::unique_ptr<KeyboardGrabber> PlatformLoader::createKeyboardGrabber() const
{
    if (backend(PlatformFacility::globalKeys) == PlatformBackend::x11)
        return std::make_unique<X11KeyboardGrabber>(qtOnX11()->connection());
    return std::make_unique<NullKeyboardGrabber>();
}

std::unique_ptr<KeyboardFocus> PlatformLoader::createKeyboardFocus() const
{
    if (backend(PlatformFacility::globalKeys) == PlatformBackend::x11)
        return std::make_unique<X11KeyboardFocus>(qtOnX11()->connection());
    return std::make_unique<NullKeyboardFocus>();
}

std::unique_ptr<DesktopLayer> PlatformLoader::createDesktopLayer() const
{
    if (backend(PlatformFacility::desktopLayer) == PlatformBackend::x11)
        return std::make_unique<X11DesktopLayer>(qtOnX11()->connection());
    return std::make_unique<NullDesktopLayer>();
}

std::unique_ptr<WindowInputShape> PlatformLoader::createWindowInputShape() const
{
    if (backend(PlatformFacility::inputShape) == PlatformBackend::x11)
        return std::make_unique<X11WindowInputShape>(qtOnX11()->connection());
    return std::make_unique<NullWindowInputShape>();
}

std::unique_ptr<InputOnlyWindow> PlatformLoader::createInputOnlyWindow(InputOnlyWindow::MouseHandler handler) const
{
    // The handler is moved into the X11 window; with the null back end it is discarded when the
    // function returns and is never called.
    if (backend(PlatformFacility::inputShape) == PlatformBackend::x11)
        return std::make_unique<X11InputOnlyWindow>(qtOnX11()->connection(), std::move(handler));
    return std::make_unique<NullInputOnlyWindow>();
}

} // namespace orvel
