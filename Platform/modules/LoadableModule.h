#pragma once

#include "Platform/core/Result.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

namespace orvel {

// A module of code loaded on first use rather than at start: libraries that
// are heavy to map and relocate, and that most runs never need, stay out of
// the program's start. The program's modules are installed in the folder of
// its shared libraries. A module is loaded once, by whichever thread asks
// first, and stays loaded until the process ends, since objects and
// thread-local state made by its code may live that long; unless its owner
// has it unloaded when unused (see unloadWhenUnused()).
class LoadableModule {
public:
    // Keeps the module loaded while it lives: see hold().
    using Hold = std::shared_ptr<const void>;

    // fileName: the file name of one of the program's modules. They lie beside
    // this library, which modules may link and so is always a library of its
    // own, whereas the code that loads a module may be linked into the
    // program, whose folder holds none.
    explicit LoadableModule(QString fileName);

    // fileName: the module's file name. addressInLoader: any address inside
    // the file, program or library, beside which the module lies.
    LoadableModule(QString fileName, const void* addressInLoader);
    ~LoadableModule();

    // A module that is never destroyed, for one the program reaches from its
    // queues: their work may still call into it while the program ends, after
    // the destructors of statics have run. Kept by the caller, once.
    static LoadableModule& lasting(QString fileName);
    static LoadableModule& lasting(QString fileName, const void* addressInLoader);
    // A lasting module, unloaded once it has gone unused for the keep time
    // (see unloadWhenUnused()).
    static LoadableModule& lastingUnloadedWhenUnused(
        QString fileName, std::chrono::milliseconds keepTime, const char* liveObjectsSymbol);

    // The folder of the program's modules; programs of its own that the
    // program starts lie there too.
    static QString folder();

    LoadableModule(const LoadableModule&) = delete;
    LoadableModule& operator=(const LoadableModule&) = delete;

    // Whether the module is loaded now; never loads it.
    bool isLoaded() const;

    // Lets go of the resident pages of the code of the module and of the
    // libraries it brought in, for a module that will be idle for a long
    // while: it stays loaded, and its code is read again when next run.
    // Nothing when the module was not loaded. Any thread.
    void releaseResidentCode();

    // From now on the module is unloaded once it has gone unused for the keep
    // time: nobody held it, nothing called into it and none of its objects
    // lived meanwhile. Its libraries go with it, and with them the memory
    // their relocation and data took, which stays as long as they are loaded
    // even when their code is let go of; the next call loads it again. Only
    // for a module whose objects all count themselves (ModuleObject.h) and
    // whose code hands out no text or data of its own file: its exported
    // function of that name (int()) tells how many live. The unused module is
    // looked for on the main thread's event loop; without one it stays loaded.
    void unloadWhenUnused(std::chrono::milliseconds keepTime, const char* liveObjectsSymbol);

    // Keeps the module loaded while the returned hold lives. Taken before a
    // call into a module that may be unloaded, and kept until the call has
    // returned: whatever the call made counts itself from then on. Any thread.
    Hold hold();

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
    struct State;

    void warnOnce(const QString& warning);

    // Shared with the holds and with the looks for an unused module, which
    // may outlive this object.
    std::shared_ptr<State> m_state;
};

} // namespace orvel
