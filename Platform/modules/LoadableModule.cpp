#include "Platform/modules/LoadableModule.h"

#include "Platform/dispatch/MainQueue.h"
#include "Platform/memory/FreedMemory.h"
#include "Platform/memory/ResidentCode.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtGlobal>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <utility>

namespace orvel {

namespace {

// The folder of the file, program or library, that holds the address.
QString folderOf(const void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

QString lastLoaderError()
{
    const char* error = dlerror();
    return error ? QString::fromLocal8Bit(error) : QStringLiteral("unknown error");
}

// What loading each module file brought into the process: the module and the
// libraries it needed that were not loaded before it. Kept for the life of the
// process: a second LoadableModule of a file finds it loaded already and sees
// nothing come in, yet its module needs the same libraries, and a module
// unloaded and loaded again brings in what it did the first time. Loads take
// turns, so that two modules loading at once on two threads each count only
// what they brought in.
struct BroughtInLibraries {
    std::mutex loading;
    QHash<QString, QStringList> byModulePath;
};

BroughtInLibraries& broughtInLibraries()
{
    // Never destroyed: a queue may still load a module while the program ends.
    static auto* libraries = new BroughtInLibraries;
    return *libraries;
}

// An address in this library, beside which the program's modules lie.
const char kThisLibrary = 0;

} // namespace

struct LoadableModule::State {
    State(QString file, const void* addressBesideModule) : fileName(std::move(file)), addressInLoader(addressBesideModule)
    {
    }

    // With the mutex held, as everything below.
    void load();
    // The count of the module's live objects, or -1 when it can't tell.
    int liveObjects() const;
    void lookForUnusedLater(const std::shared_ptr<State>& self);
    static void lookForUnused(const std::weak_ptr<State>& weakSelf);

    const QString fileName;
    const void* const addressInLoader;
    std::mutex mutex;
    void* handle = nullptr;
    // The handle is set, for isLoaded() without the mutex.
    std::atomic<bool> loaded = false;
    bool loadFailed = false;
    QString loadError;
    // The files the module brought in: itself and the libraries it needs
    // that were not loaded before it.
    QStringList libraries;
    int holds = 0;
    // The holds taken so far, which tells whether the module was called
    // between two looks.
    quint64 holdsTaken = 0;
    quint64 holdsTakenAtLastLook = 0;
    std::optional<std::chrono::milliseconds> keepTime;
    QByteArray liveObjectsSymbol;
    bool lookScheduled = false;
    // Since when the looks have found the module unused.
    std::optional<std::chrono::steady_clock::time_point> unusedSince;
    std::atomic<bool> warned = false;
};

void LoadableModule::State::load()
{
    const QString folder = folderOf(addressInLoader);
    if (folder.isEmpty()) {
        loadFailed = true;
        loadError = QStringLiteral("The folder of the module %1 is unknown").arg(fileName);
        return;
    }
    const QString path = folder + QLatin1Char('/') + fileName;
    BroughtInLibraries& broughtIn = broughtInLibraries();
    const std::lock_guard lock(broughtIn.loading);
    const QStringList loadedBefore = ResidentCode::loadedLibraries();
    void* opened = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!opened) {
        loadFailed = true;
        loadError = QStringLiteral("The module %1 can't be loaded: %2").arg(path, lastLoaderError());
        return;
    }
    if (!broughtIn.byModulePath.contains(path)) {
        QStringList brought;
        for (const QString& library : ResidentCode::loadedLibraries()) {
            if (!loadedBefore.contains(library))
                brought.append(library);
        }
        broughtIn.byModulePath.insert(path, brought);
    }
    libraries = broughtIn.byModulePath.value(path);
    handle = opened;
    loaded = true;
}

int LoadableModule::State::liveObjects() const
{
    using Count = int();
    auto* count = reinterpret_cast<Count*>(dlsym(handle, liveObjectsSymbol.constData()));
    return count ? count() : -1;
}

// While the module is loaded, looks come a thirtieth of the keep time apart (a
// second for 30 s), so that it goes soon after the keep time has passed.
void LoadableModule::State::lookForUnusedLater(const std::shared_ptr<State>& self)
{
    if (!keepTime || lookScheduled || !handle)
        return;
    lookScheduled = true;
    MainQueue::asyncAfter(std::max(*keepTime / 30, std::chrono::milliseconds(1)),
                          [weakSelf = std::weak_ptr(self)] { lookForUnused(weakSelf); });
}

// Unloads the module once the looks have found it unused for the keep time:
// not held, no object alive, and nothing called since the look before.
void LoadableModule::State::lookForUnused(const std::weak_ptr<State>& weakSelf)
{
    const std::shared_ptr<State> self = weakSelf.lock();
    if (!self)
        return;
    {
        const std::lock_guard lock(self->mutex);
        self->lookScheduled = false;
        if (!self->handle)
            return;
        const bool called = std::exchange(self->holdsTakenAtLastLook, self->holdsTaken) != self->holdsTaken;
        const auto now = std::chrono::steady_clock::now();
        if (called || self->holds > 0 || self->liveObjects() != 0)
            self->unusedSince.reset();
        else if (!self->unusedSince)
            self->unusedSince = now;
        if (!self->unusedSince || now - *self->unusedSince < *self->keepTime) {
            self->lookForUnusedLater(self);
            return;
        }
        dlclose(self->handle);
        self->handle = nullptr;
        self->loaded = false;
        self->unusedSince.reset();
    }
    // What the module's code and libraries allocated went with them.
    returnFreedMemoryToSystemInBackground();
}

LoadableModule::LoadableModule(QString fileName)
    : LoadableModule(std::move(fileName), &kThisLibrary)
{
}

LoadableModule::LoadableModule(QString fileName, const void* addressInLoader)
    : m_state(std::make_shared<State>(std::move(fileName), addressInLoader))
{
}

LoadableModule::~LoadableModule() = default;

QString LoadableModule::folder()
{
    return folderOf(&kThisLibrary);
}

LoadableModule& LoadableModule::lasting(QString fileName)
{
    return lasting(std::move(fileName), &kThisLibrary);
}

LoadableModule& LoadableModule::lasting(QString fileName, const void* addressInLoader)
{
    return *new LoadableModule(std::move(fileName), addressInLoader);
}

LoadableModule& LoadableModule::lastingUnloadedWhenUnused(
    QString fileName, std::chrono::milliseconds keepTime, const char* liveObjectsSymbol)
{
    LoadableModule& module = lasting(std::move(fileName));
    module.unloadWhenUnused(keepTime, liveObjectsSymbol);
    return module;
}

bool LoadableModule::isLoaded() const
{
    return m_state->loaded;
}

void LoadableModule::releaseResidentCode()
{
    QStringList libraries;
    {
        const std::lock_guard lock(m_state->mutex);
        if (!m_state->handle)
            return;
        libraries = m_state->libraries;
    }
    ResidentCode::release(libraries);
}

void LoadableModule::unloadWhenUnused(std::chrono::milliseconds keepTime, const char* liveObjectsSymbol)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->keepTime = keepTime;
    m_state->liveObjectsSymbol = liveObjectsSymbol;
    m_state->lookForUnusedLater(m_state);
}

LoadableModule::Hold LoadableModule::hold()
{
    {
        const std::lock_guard lock(m_state->mutex);
        ++m_state->holds;
        ++m_state->holdsTaken;
    }
    return Hold(m_state.get(), [weakState = std::weak_ptr(m_state)](const void*) {
        if (const std::shared_ptr<State> state = weakState.lock()) {
            const std::lock_guard lock(state->mutex);
            --state->holds;
        }
    });
}

Result<void*, QString> LoadableModule::resolve(const char* symbol)
{
    const std::lock_guard lock(m_state->mutex);
    if (!m_state->handle && !m_state->loadFailed) {
        m_state->load();
        m_state->lookForUnusedLater(m_state);
    }
    if (!m_state->handle)
        return Result<void*, QString>::failure(m_state->loadError);
    dlerror();
    void* address = dlsym(m_state->handle, symbol);
    if (!address) {
        return Result<void*, QString>::failure(QStringLiteral("The module %1 has no %2: %3")
                                                   .arg(m_state->fileName, QLatin1String(symbol), lastLoaderError()));
    }
    return Result<void*, QString>::success(address);
}

void LoadableModule::warnOnce(const QString& warning)
{
    if (!m_state->warned.exchange(true))
        qWarning("%s", qUtf8Printable(warning));
}

} // namespace orvel
