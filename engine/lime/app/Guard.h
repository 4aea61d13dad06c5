#pragma once
#include <functional>

namespace lime {

// Runs the body; an exception that escapes it shows an "Error" box with its text ("null" when it has
// none) and gives -1 as the process's exit code.
int runGuarded(const std::function<int()>& body);

} // namespace lime
