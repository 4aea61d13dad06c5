#include "ModchartState.h"

#include "core/Log.h"

std::shared_ptr<ModchartState> ModchartState::createModchartState() {
    TRACE("Modchart scripts are not run in this build");
    return std::make_shared<ModchartState>();
}

ScriptValue ModchartState::executeState(const std::string&, const std::vector<ScriptValue>&) { return {}; }

ScriptValue ModchartState::getVar(const std::string&, const std::string&) { return {}; }

void ModchartState::setVar(const std::string&, const ScriptValue&) {}

void ModchartState::die() { isClosed = true; }
