// Property lists in the browser build: libplist is not built for the page, and no list is
// read there yet; callers get the same answer as for a document that is no plist.
#include "platform/plist.h"

namespace engine {

std::optional<PlistValue> PropertyList::FromXml(std::string_view, std::string& error) {
  error = "property lists are not read in the browser build";
  return std::nullopt;
}

}  // namespace engine
