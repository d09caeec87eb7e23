// Loads one object: decodes its headers and symbols and enters its globals. Whatever later steps
// use as an index is checked here, and a damaged object is a fatal error.
#pragma once

#include "link/model/link.h"

namespace kavrin::link {

// For an archive member, `source` has the archive's name and the member's bytes.
void load_object_file(Link& link, Source source, std::optional<std::string_view> member_name);

} // namespace kavrin::link
