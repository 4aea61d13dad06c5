/*
 * Copies the exception's text out of its handler so the box opens after the catch has ended, and
 * swallows whatever the box itself throws.
 */
#include "lime/app/Guard.h"

#include <exception>
#include <string>

#include "lime/app/Application.h"

namespace lime {

int runGuarded(const std::function<int()>& body) {
    std::string text;
    try {
        return body();
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
    }
    if (text.empty()) text = "null";
    try {
        Application::current().window.alert(text, "Error");
    } catch (...) {
    }
    return -1;
}

} // namespace lime
