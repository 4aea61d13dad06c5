/*
 * Gives access to shader parameters by name: setValues goes through value and ignores an unknown
 * name after the log line, while getFloat answers 0 for one.
 */
#include "flixel/system/FlxShader.h"

#include "core/Log.h"

std::vector<double>* FlxShader::value(const std::string& name) {
    auto* p = parameter(name);
    if (!p) {
        TRACE("the shader has no parameter " + name);
        return nullptr;
    }
    return &p->value;
}

void FlxShader::setValues(const std::string& name, std::vector<double> values) {
    if (auto* v = value(name)) *v = std::move(values);
}

double FlxShader::getFloat(const std::string& name) const {
    const auto* p = parameter(name);
    return p && !p->value.empty() ? p->value.front() : 0.0;
}
