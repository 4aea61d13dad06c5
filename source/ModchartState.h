#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/ScriptValue.h"

// The host of a song's script. This build runs no scripts yet: hooks do nothing and globals read as none,
// so a song with a script file plays as one without.
class ModchartState {
public:
    static std::shared_ptr<ModchartState> createModchartState();

    ScriptValue executeState(const std::string& name, const std::vector<ScriptValue>& args);
    ScriptValue getVar(const std::string& name, const std::string& type);
    void setVar(const std::string& name, const ScriptValue& value);
    void die();

    bool closed() const { return isClosed; }

private:
    bool isClosed = false;
};
