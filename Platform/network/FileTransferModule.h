#pragma once

#include "Platform/modules/LoadableModule.h"
#include "Platform/network/FilePut.h"

namespace orvel {

// The module that sends files through libcurl, loaded on the first upload so
// that libcurl and the many libraries it needs are not mapped at start. Its
// entry point takes and gives C++ objects: the module is built with this
// library and lies beside it.
namespace FileTransferModule {

inline constexpr const char* fileName = "OrvelFileTransfer.so";

inline constexpr const char* putFile = "orvelPutFile";
using PutFile = FilePutOutcome(const FilePutRequest& request, const FilePutProgress& progress);

// The module of this process.
LoadableModule& module();

} // namespace FileTransferModule

} // namespace orvel
