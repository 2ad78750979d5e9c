// Feeds arbitrary bytes to the annotation document reader. Every input must
// end in an error or in models; a crash or a sanitizer report is a finding.

#include "Annotations/model/JSONSerializer.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Texts without an end point are measured, which needs fonts, and so an
    // application object; no display is needed for that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto result = orvel::JSONSerializer::deserializeFromSortedData(bytes);
    if (result.isFailure() && result.error().kind != orvel::SerializerError::Kind::decoding)
        __builtin_trap();
    return 0;
}
