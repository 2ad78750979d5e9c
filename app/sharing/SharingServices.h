#pragma once

namespace orvel {

// Declares the sharing services: the clipboard, uploads and their states,
// and the web actions. Declaring builds nothing.
void registerSharingServices();

} // namespace orvel
