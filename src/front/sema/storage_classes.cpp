/*
 * Finds the storage class that a declared name ends up with. declared_class takes the keyword, or
 * a default for the level, and reports and replaces a keyword that does not suit; settle then
 * adjusts the result to what is being defined. The order matters, since settle works on defaults
 * and replacements as well.
 */
#include "front/sema/storage_classes.h"

namespace kavrin::front {
namespace {

using enum StorageClass;

StorageClass declared_class(const DeclaredName& name, Context& context) {
    const auto refuse = [&](const Message<msg::Text>& message, StorageClass instead) {
        context.diagnostics.report(message, name.spelling);
        return instead;
    };

    if (!name.keyword) {
        if (name.type.is_function())
            return C_EXTREF;
        return name.level == file_level ? C_UEXT : name.level == parameter_level ? C_ARG : C_AUTO;
    }
    const StorageClass keyword = *name.keyword;
    if (name.level == file_level)
        return keyword == C_AUTO || keyword == C_REG ? refuse(msg::external_storage_class, C_EXTREF)
                                                     : keyword;
    if (name.level == parameter_level)
        return keyword == C_REG ? keyword : refuse(msg::parameter_storage_class, C_ARG);
    // In K&R mode a function may be declared static inside a block.
    const bool suits_function =
        keyword == C_EXTREF || (keyword == C_USTATIC && context.options.kr_mode);
    return !name.type.is_function() || suits_function
               ? keyword
               : refuse(msg::function_storage_class, C_EXTREF);
}

// Turns declarations into definitions, and registers that cannot be into memory.
StorageClass settle(StorageClass sclass, const DeclaredName& name, const Options& options) {
    // K&R C has no tentative definitions; but storage cannot be set aside before its size is known.
    const bool defines_storage =
        name.is_definition ||
        (options.kr_mode && !name.type.is_function() && name.type.size() != 0);
    const bool is_local_object = name.level > file_level && !name.type.is_function();

    // A function defined without a keyword arrives here as C_EXTREF, its default, and becomes
    // C_EXT.
    if (sclass == C_EXTREF && name.level == file_level && name.is_definition)
        return C_EXT;
    if (sclass == C_UEXT && defines_storage)
        return C_EXT;
    // A static object below file level gets its storage at once, definition or not.
    if (sclass == C_USTATIC && (defines_storage || is_local_object))
        return C_STAT;
    // A `register` structure moves to memory without a message.
    if (sclass == C_REG && !name.type.is_scalar())
        return name.level == parameter_level ? C_ARG : C_AUTO;
    return sclass;
}

} // namespace

StorageClass effective_storage_class(const DeclaredName& name, const Symbol* function,
                                     Context& context) {
    const StorageClass sclass = settle(declared_class(name, context), name, context.options);
    // Reported only; the class is returned unchanged.
    if (function && function->is_static_inline() && (sclass == C_STAT || sclass == C_USTATIC))
        context.diagnostics.report(msg::inline_storage_class, name.spelling);
    return sclass;
}

} // namespace kavrin::front
