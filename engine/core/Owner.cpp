/*
 * Keeps one current owner per thread; nested scopes unwind in reverse, each restoring the value it
 * replaced.
 */
#include "core/Owner.h"

namespace owner {
namespace {
thread_local uint64_t ownerNow = 0;
}

uint64_t current() { return ownerNow; }

Scope::Scope(uint64_t owner) : previous(ownerNow) { ownerNow = owner; }

Scope::~Scope() { ownerNow = previous; }

} // namespace owner
