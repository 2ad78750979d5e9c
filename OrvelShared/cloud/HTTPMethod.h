/*
 * Pairs each HTTP method with the text that HTTPRequester sends for it.
 */
#pragma once

#include "OrvelShared/foundation/extensions/RawValues.h"

#include <array>

namespace orvel {

enum class HTTPMethod { options, get, head, post, put, patch, delete_, trace, connect };

template<>
struct RawValues<HTTPMethod> {
    // The size must match the entries: too small does not compile, too large adds pairs of options
    // and an empty text.
    static constexpr std::array<std::pair<HTTPMethod, std::string_view>, 9> table{{
        {HTTPMethod::options, "OPTIONS"},
        {HTTPMethod::get, "GET"},
        {HTTPMethod::head, "HEAD"},
        {HTTPMethod::post, "POST"},
        {HTTPMethod::put, "PUT"},
        {HTTPMethod::patch, "PATCH"},
        {HTTPMethod::delete_, "DELETE"},
        {HTTPMethod::trace, "TRACE"},
        {HTTPMethod::connect, "CONNECT"},
    }};
};

} // namespace orvel
