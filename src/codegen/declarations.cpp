/*
 * Settles where declared names live and writes the directives that announce them. Static objects
 * and labels are dealt with as soon as declare_symbol sees them, while parameters and locals get
 * their debug directive only once an assign function has fixed their place. Registers must be
 * dealt out before local offsets, because a local that is refused one falls back to the frame. The
 * running count of frame words ties the scopes together: it grows with each local and is rolled
 * back when the scope closes.
 */
#include "codegen/declarations.h"

#include "common/host/byte_order.h"

namespace kavrin::codegen {
namespace {

using enum StorageClass;

// A frame this large is refused at the end of the function. Until then its offsets must not wrap.
std::int32_t words_after(std::int32_t words, const Symbol& symbol) {
    constexpr std::int32_t ceiling = 1 << 30;
    // Once the total is pinned at 2^30, adding a symbol of up to 2^30 - 1 words still fits in 32
    // bits.
    return std::min(words + symbol.words(), ceiling);
}

void share_slot(const Node& copy, bool names_must_agree) {
    // A conversion on top of the parameter is looked through; the types compared are those of the
    // two names themselves.
    const Node& source = copy.right->op == Op::SCONV ? *copy.right->left : *copy.right;
    const Node& destination = *copy.left;
    if (source.op != Op::NAME || destination.op != Op::NAME || source.ty != destination.ty)
        return;
    const Symbol& parameter = *source.symbol;
    Symbol& local = *destination.symbol;
    if (parameter.sclass != C_ARG || local.sclass != C_AUTO ||
        (names_must_agree && local.name != parameter.name))
        return;
    // As a C_ARG the local is passed over by assign_local_offsets, so it takes no words of its
    // own. The parameter must already have its offset here.
    local.sclass = C_ARG;
    local.value = parameter.value;
}

} // namespace

void Declarations::declare_symbol(Symbol& symbol) {
    trace_.dump_symbol(symbol);
    const StorageClass sclass = symbol.sclass;
    const bool is_local = symbol.is_in_frame() || sclass == C_REG || sclass == C_REGPARM;
    if ((is_local || sclass == C_LABEL) && !frame_.function)
        throw DamagedInput();

    if (sclass == C_EXT || sclass == C_STAT || sclass == C_USTATIC) {
        define_data(symbol);
    } else if (sclass == C_EXTREF) {
        lines_.directive(format("\t.globl\t%s\n", symbol.name));
    } else if (sclass == C_LABEL) {
        // Negative numbers belong to the labels that the code generator makes itself, so a source
        // label may not have one.
        if (symbol.value < 0)
            throw DamagedInput();
        LabelEntry& entry = labels_.label_entry(Label{symbol.value});
        entry.defined = entry.kept = true;
        debug_.write_sym_directive(symbol);
    } else if (sclass == C_REG) {
        bind_register(symbol);
    } else if (!is_local) {
        debug_.write_sym_directive(symbol);
    }
}

void Declarations::define_data(const Symbol& symbol) {
    // A function's directives belong in the text section, so the switch comes before the first of
    // them. No .bss space is reserved for it below.
    if (symbol.stype.is_function())
        lines_.use_text_section();
    debug_.write_sym_directive(symbol);
    if (symbol.sclass == C_EXT)
        lines_.directive(format("\t.globl\t%s\n", symbol.name));
    if (!symbol.stype.is_function() && symbol.sclass != C_USTATIC)
        lines_.directive(format("\t.bss\t%s,%d\n", symbol.name, symbol.words()));
}

// The optimizer's choices hold. kvgen makes its own only when it has seen all of those, and until
// then the variable is an ordinary local.
void Declarations::bind_register(Symbol& symbol) {
    // A value of 0 means that no register was chosen yet. Any other value is a choice already
    // made, and if the selector cannot honour it the input is damaged.
    if (symbol.value == 0) {
        symbol.sclass = C_AUTO;
        awaiting_register_.push_back(&symbol);
    } else if (!selector_.assign_register_variable(symbol)) {
        throw DamagedInput();
    }
}

void Declarations::open_scope() {
    symbols_.open_scope();
    words_at_entry_.push_back(frame_.words);
}

void Declarations::close_scope() {
    // This loop needs the innermost level, so it must run before symbols_.close_scope().
    for (Symbol* symbol : symbols_.symbols_of_level()) {
        trace_.dump_symbol(*symbol);
        if (symbol->is_in_register())
            selector_.release_register_variable(*symbol);
        symbol->in_scope = false;
    }
    selector_.forget_scope();
    awaiting_register_.clear();
    symbols_.close_scope();
    // With 3 words in use at entry, a block's two-word local takes offsets 4 and 5; after the
    // close, the next sibling starts at 4 again.
    frame_.words = words_at_entry_.back();
    words_at_entry_.pop_back();
}

void Declarations::assign_param_offsets() {
    const std::span<Symbol* const> parameters = symbols_.symbols_of_level();
    if (options_.register_arguments)
        assign_param_registers(parameters);

    std::int32_t words = 1; // the return address
    for (Symbol* parameter : parameters) {
        // The debug directive is written while the class is still C_REGPARM, and only then does
        // the parameter become an ordinary register variable.
        if (parameter->sclass == C_REGPARM && options_.register_arguments) {
            debug_.write_sym_directive(*parameter);
            parameter->sclass = C_REG;
        } else if (parameter->sclass == C_REGPARM || parameter->sclass == C_ARG) {
            frame_.has_stack_parameters = true;
            words = words_after(words, *parameter);
            parameter->sclass = C_ARG;
            // The words are added first, so the offset is that of the parameter's far end: sizes
            // 1, 2 and 1 give -2, -4 and -5.
            parameter->value = -words;
            debug_.write_sym_directive(*parameter);
        }
    }
}

void Declarations::assign_local_registers() {
    for (Symbol* symbol : awaiting_register_) {
        // The selector is asked with the class already C_REG, as in bind_register; a refusal puts
        // C_AUTO back.
        symbol->sclass = C_REG;
        if (!selector_.assign_register_variable(*symbol))
            symbol->sclass = C_AUTO;
    }
    awaiting_register_.clear();
}

void Declarations::assign_local_offsets() {
    for (Symbol* symbol : symbols_.symbols_of_level()) {
        if (symbol->sclass == C_AUTO) {
            // Offsets start at 1: in an empty frame a three-word array gets 1 and the next local
            // 4.
            symbol->value = frame_.words + 1;
            frame_.words = words_after(frame_.words, *symbol);
        }
        if (symbol->sclass == C_AUTO || symbol->sclass == C_REG)
            debug_.write_sym_directive(*symbol);
    }
    frame_.note_size(frame_.words);
}

void share_param_slot(const Node& first_statement) {
    const Node* rest = &first_statement;
    // The chain hangs to the left, with one copy in each right child. The leftmost copy, or a lone
    // assignment, is left for the end and must also have matching names. Slots shared before an
    // early return stay shared.
    for (; rest->op == Op::PCOMMA; rest = rest->left) {
        if (rest->right->op != Op::ASG)
            return;
        share_slot(*rest->right, false);
    }
    if (rest->op == Op::ASG)
        share_slot(*rest, true);
}

} // namespace kavrin::codegen
