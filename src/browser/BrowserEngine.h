#pragma once

namespace lumtrell {

// Settings the browser engine needs before the application object exists. main() calls it
// first thing. The engine itself starts later, with the first navigation of a box.
void PrepareBrowserEngine();

}  // namespace lumtrell
