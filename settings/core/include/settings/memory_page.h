// The page without a display lives with the page contracts; the settings
// pages and their commands know it by these names.
#pragma once

#include <connection/memory_page.h>
#include <settings/page_controls.h>

namespace settings {

using connection::MemoryControl;
using connection::MemoryPage;

}  // namespace settings
