// A module for the tests of the module loader.
#include "Platform/modules/ModuleObject.h"

namespace {

int callsSinceLoaded = 0;

} // namespace

extern "C" __attribute__((visibility("default"))) int orvelTestAnswer()
{
    return 42;
}

// 1 at the first call after the module was loaded, then 2, 3...: tells a
// module loaded again from one that stayed.
extern "C" __attribute__((visibility("default"))) int orvelTestCallsSinceLoaded()
{
    return ++callsSinceLoaded;
}

extern "C" __attribute__((visibility("default"))) void* orvelTestMakeObject()
{
    return new orvel::ModuleObject;
}

extern "C" __attribute__((visibility("default"))) void orvelTestEndObject(void* object)
{
    delete static_cast<orvel::ModuleObject*>(object);
}

extern "C" __attribute__((visibility("default"))) int orvelTestLiveObjects()
{
    return orvel::ModuleObject::liveCount();
}
