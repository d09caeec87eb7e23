/*
 * Keeps a private copy of each inline function's body and pastes a fresh copy of it in place of a
 * later call. ProcedureTable::record_integrable checks the symbols of a function and lets
 * BodySaver clone trees, symbols and labels into the table's own zone. integrate_call looks the
 * callee up, compares result and argument types, and hands the call to an Integrator, which
 * returns statements and a result name for the caller to place. The saved body is only read during
 * integration, so one entry serves any number of calls. The parameters must stay at the front of
 * the saved symbols, because arguments are matched to them by position.
 */
#include "opt/transform/inlining.h"

#include "common/host/format.h"
#include "opt/abort.h"
#include "opt/ir/tree_query.h"
#include "opt/simplify/simplify.h"
#include "opt/simplify/type_propagation.h"

#include <algorithm>

namespace kavrin::opt {
namespace {

using enum Op;
using enum StorageClass;

// A call that so many integrations have brought in is taken for a recursion.
constexpr int max_inline_depth = 10;

bool is_parameter(const Symbol* symbol) {
    return symbol->level == parameter_level;
}

// Accepts null, since many tree nodes carry no symbol. Parameters count as local here.
bool is_local(const Symbol* symbol) {
    return symbol && symbol->level > file_level;
}

bool is_variable(const Symbol* symbol) {
    return symbol->sclass == C_AUTO || symbol->sclass == C_ARG;
}

// ---- Saving a body

// A static variable must not be duplicated, and a local tag dies with its function.
bool can_be_copied(const Symbol* symbol) {
    // Arguments are passed by plain assignment to a copied variable, so a parameter that is not
    // scalar rules the function out.
    if (is_parameter(symbol) && !is_scalar(symbol->stype))
        return false;
    return is_variable(symbol) || symbol->sclass == C_EXTREF || symbol->sclass == C_TPDEF;
}

// Clones one function into a Procedure. The two maps send each original symbol and label to a
// single copy, so nodes that shared one before still share one afterwards.
class BodySaver {
public:
    BodySaver(Zone& zone, Procedure& procedure) : zone_(zone), trees_(zone), saved_(procedure) {}

    void save_procedure_body(const Function& fn) {
        // Both lists are walked backwards to store the symbols in declaration order, parameters
        // first. They are saved before the body, because a local first met in a tree would be
        // appended at that point and upset this order.
        for (const SymbolList* list : {&fn.symbols.fn_syms, &fn.symbols.temp_syms})
            std::for_each(list->rbegin(), list->rend(), [&](Symbol* symbol) { save(symbol); });
        for (const Stmt& stmt : fn.stmts)
            saved_.body.push_back(save(stmt.tree));
        saved_.local_address_taken = fn.local_address_taken;
    }

private:
    Symbol* save(const Symbol* symbol) {
        Symbol*& copy = symbols_[symbol];
        if (!copy) {
            copy = zone_.make<Symbol>();
            *copy = *symbol;
            // The structure copy above leaves name and dims referring to the original's storage,
            // so both are saved again in the zone that holds the copy.
            copy->name = zone_.save(symbol->name);
            copy->dims = zone_.save(symbol->dims);
            saved_.symbols.push_back(copy);
        }
        return copy;
    }

    // Nodes keep pointers to the saved labels. That works because a deque does not move its
    // elements when one is added at the end.
    Label* save(const Label* label) {
        Label*& copy = labels_[label];
        if (!copy)
            copy = &saved_.labels.emplace_back(*label);
        return copy;
    }

    Node* save(const Node* tree) {
        if (!tree)
            return nullptr;
        Node* copy = trees_.copy_node(tree);
        // Any RETURN sets the type that integrate_call later compares with the call; a body
        // without one leaves it void.
        if (tree->is(RETURN))
            saved_.return_type = tree->type;
        if (tree->is(PCOMMA))
            copy->op = COMMAOP;
        // Symbols of file level are not cloned: the copied node goes on pointing to the shared
        // one.
        if (is_local(tree->symbol))
            copy->symbol = save(tree->symbol);
        if (tree->label)
            copy->label = save(tree->label);
        if (!tree->text.empty())
            copy->text = zone_.save(tree->text);
        // Only the right operand of a return, its value, is kept; copy_statement reads nothing
        // else of it.
        copy->left = tree->is(RETURN) || tree->is(URETURN) ? nullptr : save(tree->left);
        copy->right = save(tree->right);
        return copy;
    }

    Zone& zone_;
    Trees trees_;
    Procedure& saved_;
    SymbolMap<Symbol*> symbols_;
    std::unordered_map<const Label*, Label*> labels_;
};

// ---- Matching a call

bool result_matches(Type wanted, Type returned) {
    // Integral types agree whatever their size or sign, and a void pointer agrees with any
    // pointer. Two different pointer types, neither of them to void, do not match.
    const Type void_pointer = pointer_to(void_type);
    return wanted == returned || (wanted.is_integral() && returned.is_integral()) ||
           (wanted == void_pointer && returned.is_pointer()) ||
           (returned == void_pointer && wanted.is_pointer());
}

bool points_to_object(Type type) {
    return type.is_pointer() && !type.inner().is_function();
}

// Looser than result_matches: any two object pointers agree, and so do a constant 0 and any
// pointer, function pointers included.
bool arg_matches_param(const Node* argument, const Symbol* parameter) {
    const Type given = argument->type;
    const Type wanted = parameter->stype;
    return given == wanted.node_part() || (given.is_integral() && wanted.is_integral()) ||
           (points_to_object(given) && points_to_object(wanted)) ||
           (argument->is_icon(0) && wanted.is_pointer());
}

// The parameters are the leading run of the symbols. Given both ends, std::equal also compares the
// lengths, so two arguments for one parameter fail just as a wrong type does.
bool args_match(const std::vector<Node*>& arguments, const Procedure& procedure) {
    const std::vector<Symbol*>& symbols = procedure.symbols;
    const auto end = std::find_if_not(symbols.begin(), symbols.end(), is_parameter);
    return std::equal(arguments.begin(), arguments.end(), symbols.begin(), end, arg_matches_param);
}

// ---- Copying a body into its caller

class Integrator {
public:
    Integrator(Function& fn, const Procedure& procedure, const Node* call, CallUse use)
        : fn_(fn), procedure_(procedure), call_(call), use_(use) {}

    // Callable only on a temporary, since it moves the statements out and leaves the object spent.
    // The locals must be copied first, because binding an argument looks up the copy of its
    // parameter.
    Integration run(const std::vector<Node*>& arguments) && {
        copy_callee_locals();
        bind_arguments(arguments);
        integrate_body();
        fn_.local_address_taken |= procedure_.local_address_taken;
        return {std::move(statements_), result_ ? fn_.trees.new_name(result_) : nullptr};
    }

private:
    // Fills symbols_, which maps saved symbols to those of the caller. Variables get a new copy,
    // externals are imported, and typedefs get no entry, so a node naming one would keep the saved
    // symbol.
    void copy_callee_locals() {
        std::vector<Symbol*> variables;
        for (const Symbol* symbol : procedure_.symbols) {
            if (is_variable(symbol))
                variables.push_back(symbols_[symbol] = copy_variable(*symbol));
            else if (symbol->sclass != C_TPDEF)
                symbols_[symbol] = fn_.symbols.import_external(*symbol);
        }
        SymbolList& declared = fn_.symbols.fn_syms;
        declared.insert(declared.begin(), variables.begin(), variables.end());
    }

    // The copy is assigned each time the body runs, so it cannot be const.
    Symbol* copy_variable(const Symbol& symbol) {
        // With the count at 2, a variable _x of procedure sq becomes _sq_2_x, distinct from the
        // _sq_1_x of the integration before.
        Symbol* copy = fn_.symbols.copy_symbol(
            symbol, format("_%s_%d%s", procedure_.name, procedure_.integrations, symbol.name));
        copy->sclass = copy->oclass = C_AUTO;
        copy->level = body_level;
        copy->reg.reset();
        copy->clear_const();
        return copy;
    }

    // Each argument is evaluated once, in order, ahead of the body, however often the body reads
    // the parameter.
    void bind_arguments(const std::vector<Node*>& arguments) {
        for (std::size_t i = 0; i < arguments.size(); ++i)
            assign(symbols_.at(procedure_.symbols[i]), arguments[i]);
    }

    void assign(Symbol* variable, Node* value) {
        statements_.push_back(simplify_node(fn_, assign_argument(fn_, variable, value)));
    }

    void integrate_body() {
        const bool is_condition = use_.kind == CallUse::Kind::condition;
        // A condition has no exit label of its own: a path that returns no value goes to the true
        // target.
        exit_ = is_condition ? use_.if_true : fn_.cfg.new_label();
        if (use_.kind == CallUse::Kind::value)
            result_ = fn_.symbols.make_temp('R', no_size, call_->type);
        // All labels are mapped before any statement is copied, because a branch may refer to a
        // label defined further down.
        for (const Node* statement : procedure_.body)
            if (statement->is(LABELDEF))
                labels_[statement->label] = fn_.cfg.new_label();
        for (const Node* statement : procedure_.body)
            copy_statement(statement);

        // For a value or an effect, control continues behind the exit label. A condition must not
        // fall through, so a branch is added unless the last statement already is a BRANCH or an
        // IF.
        if (!is_condition)
            statements_.push_back(fn_.trees.new_labeldef(exit_));
        else if (statements_.empty() ||
                 !(statements_.back()->is(BRANCH) || statements_.back()->is(IF)))
            statements_.push_back(fn_.trees.new_branch(exit_));
    }

    void copy_statement(const Node* statement) {
        if (!statement->is(RETURN) && !statement->is(URETURN))
            return statements_.push_back(copy(statement));
        if (Node* value = copy(statement->right)) {
            if (use_.kind == CallUse::Kind::condition)
                return statements_.push_back(fn_.trees.new_if(value, use_.if_true, use_.if_false));
            // When the value is not wanted, its tree still runs as a statement for its side
            // effects.
            if (result_)
                assign(result_, value);
            else
                statements_.push_back(value);
        }
        statements_.push_back(fn_.trees.new_branch(exit_));
    }

    Node* copy(const Node* tree) {
        Node* root = fn_.trees.copy_tree(tree);
        for_each_node(root, [&](Node* node) {
            if (const auto local = symbols_.find(node->symbol); local != symbols_.end()) {
                node->symbol = local->second;
                set_qualifiers(node);
            }
            if (node->label)
                node->label = fresh_label(node->label);
            // Calls inside the copy are one level deeper than the call replaced. integrate_call
            // stops at max_inline_depth, so the largest depth stored is 10, which fits the narrow
            // type.
            if (is_call(node->op))
                node->inline_depth = static_cast<std::uint8_t>(call_->inline_depth + 1);
        });
        return root;
    }

    Label* fresh_label(const Label* saved) const {
        const auto found = labels_.find(saved);
        if (found == labels_.end())
            optimizer_abort(format("\n!!! COMPILER (OPTIMIZER) ERROR IN PROCINT, INDEX=%ld !!!\n",
                                   saved->index));
        return found->second;
    }

    Function& fn_;
    const Procedure& procedure_;
    const Node* call_;
    CallUse use_;
    SymbolMap<Symbol*> symbols_;
    std::unordered_map<const Label*, Label*> labels_;
    Label* exit_ = nullptr;
    Symbol* result_ = nullptr;
    std::vector<Node*> statements_;
};

} // namespace

void ProcedureTable::record_integrable(const Function& fn) {
    const SymbolList& symbols = fn.symbols.fn_syms;
    if (!std::all_of(symbols.begin(), symbols.end(), can_be_copied)) {
        fn.trace.console().print("\n>>> %s function '%s' cannot be inlined.\n\n",
                                 fn.no_output ? "ERROR! " : "Warning:", fn.symbol->name);
        fn.trace.print("\t!!! Function '%s' is not integrable.\n", fn.symbol->name);
        return;
    }
    // The first body recorded under a name stays; a later one is ignored.
    if (proc_lookup(fn.symbol->c_name()))
        return;
    // The map is keyed by a view, so the name must be saved in the table's zone before it serves
    // as key.
    const std::string_view name = zone_.save(fn.symbol->c_name());
    Procedure& procedure = procedures_[name];
    procedure.name = name;
    BodySaver(zone_, procedure).save_procedure_body(fn);
}

// The pointer stays valid while further procedures are added, as an unordered_map does not move
// its elements when it rehashes.
Procedure* ProcedureTable::proc_lookup(std::string_view c_name) {
    const auto found = procedures_.find(c_name);
    return found == procedures_.end() ? nullptr : &found->second;
}

std::optional<Integration> integrate_call(Function& fn, ProcedureTable& procedures, Node* call,
                                          CallUse use, const Stmt& site) {
    Procedure* procedure = procedures.proc_lookup(callee_name(call));
    if (!procedure || call->type.is_struct_or_union())
        return std::nullopt;
    const auto refuse = [&](std::string_view reason) {
        fn.trace.print("\n\t>>>>> (%d,%d) Can't integrate call to '%s' (%s)\n", site.rel_line,
                       site.line, procedure->name, reason);
        return std::nullopt;
    };
    // A call made only for its effect may ignore any return type.
    if (use.kind != CallUse::Kind::effect && !result_matches(call->type, procedure->return_type))
        return refuse("wrong return type");
    const std::vector<Node*> arguments = call_arguments(call);
    if (!args_match(arguments, *procedure))
        return refuse("argument mismatch");
    // Checked after the matching, so a deep call that would be refused anyway stays a call and
    // does not abort the run.
    if (call->inline_depth >= max_inline_depth)
        optimizer_abort(
            format("\n>>>> ERROR: INLINE recursion limit exceeded on line %d.\n", site.rel_line));

    fn.trace.print("\n\t>>>>> (%d,%d) Integrating procedure '%s' <<<<<\n", site.rel_line, site.line,
                   procedure->name);
    // Counted before the Integrator runs, because the names of the copied variables contain the
    // number; the first copy gets 1.
    ++procedure->integrations;
    return Integrator(fn, *procedure, call, use).run(arguments);
}

} // namespace kavrin::opt
