// The target's registers and types under the names that all of kvgen uses.
#pragma once

#include "common/target/arithmetic.h"
#include "common/target/registers.h"
#include "common/target/storage_class.h"
#include "common/target/type_word.h"

#include <string_view>

namespace kavrin::codegen {

using target::Model;
using target::Register;
using target::word_bits;

// Compiled code calls AR3 by its role.
constexpr std::string_view register_name(Register reg) {
    return reg == Register::FP ? "FP" : name_of(reg);
}

} // namespace kavrin::codegen
