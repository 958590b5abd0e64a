/*
 * The chosen back end is kept by address in the shared platform state, so use_host must come
 * before any host() call and the object must outlive its use.
 */
#include "platform/host.h"

#include "platform/platform_state.h"

namespace zephyra {

void use_host(const Host& chosen) { platform.host = &chosen; }

const Host& host() { return *platform.host; }

}  // namespace zephyra
