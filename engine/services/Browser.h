#pragma once
#include <functional>
#include <string>

namespace services {

// Opens an http or https address in the system browser: the address is one argument of the opener, never
// passed through a shell. Anything else is refused with a log line. False when nothing was opened.
bool openURL(const std::string& url);

// Tests put a recorder in place of the real opener; null puts the real one back.
void setURLOpener(std::function<void(const std::string&)> opener);

} // namespace services
