// The settings pages reach their windows through the page contracts of the
// connection layer, shared with the Connection page and the datalog pages.
#pragma once

#include <connection/page_controls.h>

namespace settings {

using connection::IControl;
using connection::IMessages;
using connection::IPage;
using connection::MessageKind;

}  // namespace settings
