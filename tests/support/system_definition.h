#pragma once

#include <dlfcn.h>

namespace tallowmere::testing {

// A test program's own stand-in for a system function (a seam for a race or
// a failure the system will not give a test) calls this for the function it
// stands in for: the next definition of `name` the loader finds after the
// program's own.
template <typename Function>
Function* systemDefinitionOf(const char* name) {
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

}  // namespace tallowmere::testing
