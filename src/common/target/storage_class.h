// Storage classes, numbered alike in intermediate files and object files.
#pragma once

#include <cstdint>

namespace kavrin {

enum class StorageClass : std::uint8_t {
    C_NULL = 0,
    C_AUTO = 1,
    C_EXT = 2, // external definition
    C_STAT = 3,
    C_REG = 4,
    C_EXTREF = 5, // external reference
    C_LABEL = 6,
    C_ULABEL = 7, // label that is named but not yet defined
    C_MOS = 8,    // member of a structure
    C_ARG = 9,
    C_STRTAG = 10,
    C_MOU = 11, // member of a union
    C_UNTAG = 12,
    C_TPDEF = 13,
    C_USTATIC = 14, // static that is declared but not yet defined
    C_ENTAG = 15,
    C_MOE = 16, // enumerator
    C_REGPARM = 17,
    C_FIELD = 18,
    C_UEXT = 19,     // tentative external definition
    C_LOADSTAT = 20, // local load-time label
    C_LOADEXT = 21,  // external load-time label
    C_BLOCK = 100,   // ".bb" or ".eb"
    C_FCN = 101,     // ".bf" or ".ef"
    C_EOS = 102,     // end of a tag's members
    C_FILE = 103,
};

constexpr bool is_tag(StorageClass sclass) {
    using enum StorageClass;
    return sclass == C_STRTAG || sclass == C_UNTAG || sclass == C_ENTAG;
}

constexpr bool is_member(StorageClass sclass) {
    using enum StorageClass;
    return sclass == C_MOS || sclass == C_MOU || sclass == C_MOE || sclass == C_FIELD;
}

} // namespace kavrin
