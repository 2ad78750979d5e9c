#pragma once

#include "Platform/core/Result.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>

namespace orvel {

// A module of code loaded on first use rather than at start: libraries that
// are heavy to map and relocate, and that most runs never need, stay out of
// the program's start. The program's modules are installed in the folder of
// its shared libraries. A module is loaded once, by whichever thread asks
// first, and stays loaded until the process ends, since objects and
// thread-local state made by its code may live that long.
class LoadableModule {
public:
    // fileName: the file name of one of the program's modules. They lie beside
    // this library, which modules may link and so is always a library of its
    // own, whereas the code that loads a module may be linked into the
    // program, whose folder holds none.
    explicit LoadableModule(QString fileName);

    // fileName: the module's file name. addressInLoader: any address inside
    // the file, program or library, beside which the module lies.
    LoadableModule(QString fileName, const void* addressInLoader);

    LoadableModule(const LoadableModule&) = delete;
    LoadableModule& operator=(const LoadableModule&) = delete;

    // Whether the module was loaded already; never loads it.
    bool isLoaded() const;

    // Lets go of the resident pages of the code of the module and of the
    // libraries it brought in, for a module that will be idle for a long
    // while: it stays loaded, and its code is read again when next run.
    // Nothing when the module was not loaded. Any thread.
    void releaseResidentCode();

    // The address of an exported symbol, loading the module first if needed;
    // a readable reason when the module or the symbol is missing.
    Result<void*, QString> resolve(const char* symbol);

    template<class Function>
    Result<Function*, QString> function(const char* symbol)
    {
        Result<void*, QString> address = resolve(symbol);
        if (address.isFailure())
            return Result<Function*, QString>::failure(address.error());
        return Result<Function*, QString>::success(reinterpret_cast<Function*>(address.value()));
    }

    // The exported function, or none with a warning in the log. The warning is
    // given once: every later call fails the same way.
    template<class Function>
    Function* functionOrWarnOnce(const char* symbol)
    {
        Result<Function*, QString> found = function<Function>(symbol);
        if (found.isFailure()) {
            warnOnce(found.error());
            return nullptr;
        }
        return found.value();
    }

private:
    void load();
    void warnOnce(const QString& warning);

    QString m_fileName;
    const void* m_addressInLoader;
    std::once_flag m_loadOnce;
    std::atomic<void*> m_handle = nullptr;
    QString m_loadError;
    // The files the module brought in: itself and the libraries it needs
    // that were not loaded before it.
    QStringList m_libraries;
    std::atomic<bool> m_warned = false;
};

} // namespace orvel
