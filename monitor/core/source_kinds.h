// The kinds of source behind make_source.
#pragma once

#include <memory>

#include <monitor/source.h>

namespace merrow {

std::unique_ptr<Source> make_port_source(const SourceAddress& address, int baud);
std::unique_ptr<Source> make_network_source(const SourceAddress& address);

}  // namespace merrow
