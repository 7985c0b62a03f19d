#include <settings/texts.h>

#include <page/texts.h>

namespace settings {

// Translates each settings text through page::Tr under the single settings context.
std::string Tr(const char* text) { return page::Tr(kTextContext, text); }

}  // namespace settings
