// Gathers the specifiers and the declarator of a declaration while they are parsed, and makes a
// type of them. Declarations nest, in structures, parameter lists and casts, so there is a stack.
//
// The steps of a declarator arrive from the name outward: in `int *a[3]` first the array, then the
// pointer. The type is built in the opposite order.
#pragma once

#include "front/model/node.h"
#include "front/sema/symbol_trace.h"

#include <array>
#include <optional>
#include <vector>

namespace kavrin::front {

enum class Sign : std::uint8_t { is_signed, is_unsigned };

struct Specifiers {
    std::optional<StorageClass> sclass;
    StorageQualifiers scqual;
    Qualifiers qualifiers;
    std::optional<BasicType> base;
    std::optional<BasicType> size; // T_SHORT or T_LONG
    std::optional<Sign> sign;
    Tag* tag = nullptr;
    bool defines_tag = false;
    const Symbol* typedef_name = nullptr;
    bool is_erroneous = false;
    std::uint32_t line = 0; // where the declaration began
};

struct Declarator {
    struct Step {
        Derivation derivation;
        Qualifiers qualifiers;
        std::uint32_t dimension = 0;
        const Signature* signature = nullptr;
    };

    const Name* name = nullptr;
    std::array<Step, TypeWord::max_derivations> steps;
    std::size_t step_count = 0;
    bool is_erroneous = false;
    bool has_identifier_list = false;

    std::string_view spelling() const { return name ? name->text : ""; }
};

struct Declaration {
    enum class Role : std::uint8_t { ordinary, member, enumerator, parameter, type_name };

    Role role = Role::ordinary;
    Specifiers specifiers;
    Declarator declarator;
};

class DeclarationStack {
public:
    DeclarationStack(Context& context, TypeBuilder& types, SymbolTrace& trace);

    Declaration& top() { return declarations_.back(); }
    Declaration& enclosing() { return declarations_[declarations_.size() - 2]; }

    void push(Declaration::Role role);
    void pop();

    // The innermost declaration of that role. Any above it were cut short by a syntax error, and
    // are dropped.
    Declaration& unwind_to(Declaration::Role role);

    void add_storage_class(StorageClass sclass);
    void add_storage_qualifier(StorageQualifier qualifier);
    void add_type_specifier(BasicType keyword);
    void add_sign(Sign sign);
    void add_type_qualifier(Qualifier qualifier);
    void add_typedef_name(const Symbol& name);

    void begin_declarator(const Name* name);
    Qualifiers add_pointer_qualifier(Qualifiers so_far, Qualifier added);
    void derive_pointer(Qualifiers qualifiers);
    void derive_array(const Node* dimension);
    void derive_function();

    // The type that the declaration on top has come to.
    Type finish_specifiers();

    // Make way for the next declarator of a list, or for the next declaration.
    void reset_declarator() { top().declarator = {}; }
    void reset_declaration_specifiers() { top() = {top().role}; }

private:
    Specifiers& specifiers();
    void fill(auto& slot, auto keyword);
    void add_derivation(Declarator::Step step);
    Type basic_type(const Specifiers& specifiers);
    Type typedef_type(const Declaration& declaration);
    Type illegal_combination();

    Context& context_;
    TypeBuilder& types_;
    SymbolTrace& trace_;
    std::vector<Declaration> declarations_;
};

} // namespace kavrin::front
