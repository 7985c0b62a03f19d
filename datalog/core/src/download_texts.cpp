/*
 * Looks up a text's translation under the kTextContext context.
 */
#include <datalog/download_texts.h>

#include <page/texts.h>

namespace datalog {

std::string Tr(const char* text) { return page::Tr(kTextContext, text); }

}  // namespace datalog
