/*
 * Gives Signal its Flx names; FlxSignal is the one without arguments.
 */
#pragma once
#include "core/Signal.h"

template <class... Args>
using FlxTypedSignal = Signal<Args...>;
using FlxSignal = Signal<>;
