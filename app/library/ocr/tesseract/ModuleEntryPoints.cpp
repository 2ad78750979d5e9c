// The entry points of the text engine module; see TextEngineModule.h.
#include "app/library/ocr/tesseract/IdleEngineRelease.h"
#include "app/library/ocr/tesseract/TesseractReader.h"

using namespace orvel;

// The caller owns the reader; no entry point here deletes it.
extern "C" __attribute__((visibility("default"))) TextReader* orvelCreateTextReader()
{
    return new TesseractReader;
}

extern "C" __attribute__((visibility("default"))) int orvelStartedTextEngines()
{
    return TesseractReader::startedCount();
}

// Returns the replaced time in milliseconds and wakes the releasing thread, so a shorter time
// applies to engines already idle.
extern "C" __attribute__((visibility("default"))) long long orvelSetTextEngineIdleTime(long long milliseconds)
{
    return IdleEngineRelease::shared().setIdleTime(std::chrono::milliseconds(milliseconds)).count();
}

// The handler runs on the releasing thread; null turns the call off.
extern "C" __attribute__((visibility("default"))) void orvelSetTextEnginesEndedHandler(void (*handler)())
{
    IdleEngineRelease::shared().setAllEndedHandler(handler);
}
