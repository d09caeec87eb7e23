// Inside a macro, a substitution symbol between colons is replaced before the line is scanned, so
// also within a word or a string. With s standing for hello:
//
//     :s:world -> helloworld      :s(2): -> e      :s(2,3): -> ell      :s.L: -> 5
//
// A form that makes no sense stays as it is, without a message.
#pragma once

#include "asm/module/module.h"
#include "asm/source/substitution.h"

#include <string>

namespace kavrin::assembler {

void substitute_line(std::string& line, SubstitutionTable& substitutions, Module& module,
                     std::uint32_t expansion_number);

} // namespace kavrin::assembler
