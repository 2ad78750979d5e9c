#pragma once

namespace orvel {

// The model of the capture list. Its subjects and pipelines come with the
// capture list.
class MenuBarViewModel {};

} // namespace orvel
