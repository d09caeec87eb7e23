// The text grows from the name outward, one derivation at a time.
#include "front/model/type_text.h"

namespace kavrin::front {
namespace {

// Declared ahead because parameter lists are made of declarators, which may hold parameter lists
// themselves.
std::string declarator_text(std::string text, Type type);

void prefix(std::string& text, std::string_view word) {
    if (!word.empty())
        text = std::string(word) + (text.empty() ? "" : " ") + text;
}

// Words are put in front, so the one added last is read first: const comes before volatile.
void prefix_qualifiers(std::string& text, Qualifiers qualifiers) {
    if (qualifiers.has(Qualifier::is_volatile))
        prefix(text, "volatile");
    if (qualifiers.has(Qualifier::is_const))
        prefix(text, "const");
}

std::string parameters_text(const Signature* signature) {
    if (!signature)
        return "()";
    std::string text;
    for (const Parameter& parameter : signature->parameters) {
        text += text.empty() ? "(" : ", ";
        text += declarator_text(std::string(parameter.name->text), parameter.type);
    }
    return text + (signature->is_variadic ? ", ...)" : ")");
}

// A derived type keeps the alias of the type that it was made from, so only equal words show that
// the typedef's own level is reached. With `typedef int *P; P a[2];` the array is peeled off
// first, and then `P` is written.
bool is_its_typedef(const Type& type) {
    return type.alias && type.alias->type.word == type.word;
}

std::string declarator_text(std::string text, Type type) {
    bool after_pointer = false;
    for (; !type.is_none() && type.word.is_derived() && !is_its_typedef(type);
         type = type.inner()) {
        if (type.is_pointer()) {
            prefix_qualifiers(text, type.own_qualifiers());
            text = "*" + text;
        } else {
            // Suffixes bind tighter than `*`. A pointer to an array goes from `p` to `*p` to
            // `(*p)[4]`; an array of pointers needs no parentheses and gives `*p[4]`.
            if (after_pointer)
                text = "(" + text + ")";
            text += type.is_function()      ? parameters_text(type.signature())
                    : type.dimension() != 0 ? format("[%u]", type.dimension())
                                            : "[]";
        }
        after_pointer = type.is_pointer();
    }

    Qualifiers qualifiers = type.object_qualifiers();
    if (type.is_none()) {
        prefix(text, "(t_null)");
    } else if (is_its_typedef(type)) {
        prefix(text, type.alias->spelling());
        // What the typedef says already is not repeated: after `typedef const int C;`, `C x` does
        // not become `const C x`.
        qualifiers.clear(type.alias->type.object_qualifiers());
    } else {
        // The tag goes in before the keyword, so that the keyword ends up in front of it.
        prefix(text, type.tag ? type.tag->spelling() : "");
        prefix(text, name_of(type.word.basic()));
    }
    prefix_qualifiers(text, qualifiers);
    return text;
}

std::string_view storage_class_word(StorageClass sclass) {
    using enum StorageClass;
    switch (sclass) {
    case C_AUTO: return "auto";
    case C_STAT: return "static";
    case C_REG: return "register";
    case C_EXTREF:
    case C_UEXT: return "extern";
    case C_TPDEF: return "typedef";
    default: return "";
    }
}

} // namespace

std::string declaration_text(const Symbol& symbol) {
    std::string text = declarator_text(std::string(symbol.spelling()), symbol.type);
    prefix(text, storage_class_word(symbol.sclass));
    return text;
}

} // namespace kavrin::front
