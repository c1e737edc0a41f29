/*
 * Keeps object templates by name in a per-run map.
 */
#include "platform/templates.h"

#include <map>
#include <string>

#include "platform/per_run.h"

namespace engine {

namespace {
PerRun<std::map<std::string, ObjectTemplate, std::less<>>> g_templates;
}

void Templates::Register(ObjectTemplate t) {
  // Copied first, because t is moved from next.
  std::string name = t.name;
  (*g_templates)[name] = std::move(t);
}

// Returns a copy; an unknown name gives a default template.
ObjectTemplate Templates::Find(std::string_view name) {
  auto it = g_templates->find(name);
  return it == g_templates->end() ? ObjectTemplate{} : it->second;
}

}  // namespace engine
