#pragma once

namespace orvel {

// Declares the GIF conversion's service. Declaring builds nothing.
void registerGIFServices();

} // namespace orvel
