#include "Platform/modules/LoadableModule.h"

#include "Platform/memory/ResidentCode.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtGlobal>

#include <dlfcn.h>

#include <mutex>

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
// process, as the modules stay loaded: a second LoadableModule of a file finds
// it loaded already and sees nothing come in, yet its module needs the same
// libraries. Loads take turns, so that two modules loading at once on two
// threads each count only what they brought in.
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

LoadableModule::LoadableModule(QString fileName)
    : LoadableModule(std::move(fileName), &kThisLibrary)
{
}

LoadableModule::LoadableModule(QString fileName, const void* addressInLoader)
    : m_fileName(std::move(fileName)), m_addressInLoader(addressInLoader)
{
}

bool LoadableModule::isLoaded() const
{
    return m_handle.load() != nullptr;
}

void LoadableModule::load()
{
    const QString folder = folderOf(m_addressInLoader);
    if (folder.isEmpty()) {
        m_loadError = QStringLiteral("The folder of the module %1 is unknown").arg(m_fileName);
        return;
    }
    const QString path = folder + QLatin1Char('/') + m_fileName;
    BroughtInLibraries& broughtIn = broughtInLibraries();
    const std::lock_guard lock(broughtIn.loading);
    const QStringList loadedBefore = ResidentCode::loadedLibraries();
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        m_loadError = QStringLiteral("The module %1 can't be loaded: %2").arg(path, lastLoaderError());
        return;
    }
    if (!broughtIn.byModulePath.contains(path)) {
        QStringList libraries;
        for (const QString& library : ResidentCode::loadedLibraries()) {
            if (!loadedBefore.contains(library))
                libraries.append(library);
        }
        broughtIn.byModulePath.insert(path, libraries);
    }
    m_libraries = broughtIn.byModulePath.value(path);
    m_handle = handle;
}

void LoadableModule::releaseResidentCode()
{
    if (isLoaded())
        ResidentCode::release(m_libraries);
}

Result<void*, QString> LoadableModule::resolve(const char* symbol)
{
    std::call_once(m_loadOnce, [this] { load(); });
    void* handle = m_handle.load();
    if (!handle)
        return Result<void*, QString>::failure(m_loadError);
    dlerror();
    void* address = dlsym(handle, symbol);
    if (!address) {
        return Result<void*, QString>::failure(
            QStringLiteral("The module %1 has no %2: %3").arg(m_fileName, QLatin1String(symbol), lastLoaderError()));
    }
    return Result<void*, QString>::success(address);
}

void LoadableModule::warnOnce(const QString& warning)
{
    if (!m_warned.exchange(true))
        qWarning("%s", qUtf8Printable(warning));
}

} // namespace orvel
