#pragma once

#include <atomic>

namespace orvel {

// For the code of a module that the program unloads when unused (see
// LoadableModule::unloadWhenUnused()): each object the module makes that may
// outlive the call that made it holds one, and so does whatever a thread of
// the module runs on after its object is gone, so that the module is never
// unloaded under them. The module exports the count, as
//     extern "C" __attribute__((visibility("default"))) int orvelLiveObjects()
//     { return ModuleObject::liveCount(); }
// Such a module also hands out no text or data of its file: a QStringLiteral
// it returns would point into the unloaded file, a QString made at run time
// does not.
class ModuleObject {
public:
    ModuleObject() { ++count(); }
    ModuleObject(const ModuleObject&) { ++count(); }
    ModuleObject& operator=(const ModuleObject&) = default;
    ~ModuleObject() { --count(); }

    static int liveCount() { return count(); }

private:
    // One count in each module: modules are built with hidden symbols.
    static std::atomic<int>& count()
    {
        static std::atomic<int> live = 0;
        return live;
    }
};

} // namespace orvel
