// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/host_settings.h"

namespace zephyra {

namespace {

HostSettings settings;

}  // namespace

void set_host_settings(const HostSettings& wanted) { settings = wanted; }

const HostSettings& host_settings() { return settings; }

}  // namespace zephyra
