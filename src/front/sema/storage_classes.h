// The storage class that a declaration gives its name, from its keyword and its place.
#pragma once

#include "front/sema/specifiers.h"

namespace kavrin::front {

struct DeclaredName {
    std::string_view spelling;
    std::optional<StorageClass> keyword;
    const Type& type;
    int level;
    bool is_definition = false; // an initializer or a body follows
};

// `function` is the one that is being defined, if any.
StorageClass effective_storage_class(const DeclaredName& name, const Symbol* function,
                                     Context& context);

} // namespace kavrin::front
