/*
 * Writes a finished function: its remaining symbols, the leaf mark and register comments, then its
 * blocks in the order of the flow graph, and the closing EF. Within a block the labels come first,
 * then the statements with a set of live registers before and after each. A final jump or return
 * that merely leads on into the next block is left out.
 */
#include "opt/io/writer.h"

#include "opt/flow/live_registers.h"
#include "opt/io/branch_lowering.h"
#include "opt/simplify/type_propagation.h"
#include "opt/trace/dumps.h"
#include "opt/trace/expr_printer.h"

namespace kavrin::opt {
namespace {

using enum Op;

// Must run before any statement is written, since it numbers the symbols that the trees name.
// Apart from added_syms, only automatic and register variables are put, because the reader has
// already passed on the others.
void put_symbols(Function& fn, RecordWriter& out) {
    const LocalSymbols& symbols = fn.symbols;
    for (Symbol* symbol : symbols.added_syms)
        out.put_symbol(*symbol);
    for (const SymbolList* list :
         {&symbols.fn_syms, &symbols.cand_list, &symbols.temp_syms, &symbols.memory_syms})
        for (Symbol* symbol : *list)
            if (symbol->is_auto() || symbol->sclass == StorageClass::C_REG)
                out.put_symbol(*symbol);
    out.put_scope(ifile::ScopeKind::EL, fn.el_line);
}

void put_regalloc_comments(const Function& fn, RecordWriter& out) {
    if (fn.regalloc_comments.empty())
        return;
    out.put_comment("*");
    for (const std::string& comment : fn.regalloc_comments)
        out.put_comment(comment);
    out.put_comment("*");
}

// The statement as a line of C, for -s.
std::string interlist_text(Function& fn, const Stmt& stmt) {
    constexpr std::size_t longest = 131;
    constexpr std::string_view ellipsis = "...";
    Node* shown = stmt.tree;
    if (shown->is(LOOP))
        return label_line_text(shown->right->label->index);
    // The printer can turn round a comparison; any other condition takes the simplifier.
    if (shown->is(CBRANCH) && !shown->left->is(EXCLAIM) && !is_relation(shown->left->op)) {
        // Works on a copy, as the statement itself is still to be written. Negating the opposite
        // leaves the meaning unchanged.
        Node* opposite = opposite_condition(fn, fn.trees.copy_tree(shown->left));
        shown = fn.trees.rebuild_node(
            shown, fn.trees.new_node(EXCLAIM, opposite, nullptr, int_type), shown->right);
    }
    std::string text = stmt_line_text(shown, stmt.rel_line);
    // A line of 140 characters keeps its first 128 and ends in three dots, 131 in all.
    if (text.size() > longest)
        text.replace(longest - ellipsis.size(), std::string::npos, ellipsis);
    return text;
}

void put_statement(Function& fn, const Stmt& stmt, RecordWriter& out) {
    if (stmt.tree->is(ASM))
        return stmt.tree->is_comment ? out.put_comment(stmt.tree->text)
                                     : out.put_asm(stmt.tree->text);
    if (fn.options.interlist && !stmt.tree->is(PCOMMA) && !is_parameter_copy(stmt.tree))
        out.put_comment(interlist_text(fn, stmt));
    out.put_statement(stmt.with(propagate_types(fn, stmt.tree)));
}

// Whether going on into the next block does the same as this transfer of control.
bool falls_through(const Node* tree, const Block* next) {
    // The last block has nothing to run on into, so its jump or return stays.
    if (!next)
        return false;
    if (tree->is(BRANCH))
        return tree->left->target() == next;
    // Two blocks in a row that return the same thing need only the second return.
    return (tree->is(RETURN) || tree->is(URETURN)) &&
           trees_equal(tree, next->first_tree(), Match::loose);
}

void put_labels(const Function& fn, const Block& block, RecordWriter& out) {
    for (const Label* label : block.labels)
        if (label->refcount > 0)
            out.put_label(*label);
    if (fn.options.interlist)
        for (const Label* label : block.labels)
            if (label->refcount > 0)
                out.put_comment(label_line_text(label->index));
}

void put_block(Function& fn, Block& block, const LiveRegisters& liveness, RecordWriter& out) {
    fn.trace.print("\n++++(WRBBLOCKS): START NEXT BB, UON=%d, DFN=%d\n", block.uon, block.dfn);
    dump_block_head(fn.trace, block);
    put_labels(fn, block, out);
    // Comes before the live sets are taken, because it can turn one statement into two and the
    // sets must match the statements.
    lower_branch(fn, block);

    // Holds one set more than there are statements: for three statements, one in front and one
    // after each.
    const std::vector<RegisterSet> live = liveness.around_statements(block);
    auto live_here = live.begin();
    out.put_live_registers(*live_here);
    for (const Stmt& stmt : block.stmts) {
        if (falls_through(stmt.tree, block.next)) {
            // The branch is not written, so its label loses a reference. If that was the only one,
            // the count falls to 0 and put_labels, which reaches the next block later, omits the
            // label.
            if (stmt.tree->is(BRANCH))
                --stmt.tree->left->label->refcount;
            return;
        }
        put_statement(fn, stmt, out);
        out.put_live_registers(*++live_here);
    }
}

} // namespace

void write_function(Function& fn, RecordWriter& out) {
    put_symbols(fn, out);
    if (fn.is_leaf)
        out.put_leaf_mark(*fn.symbol);
    put_regalloc_comments(fn, out);
    // Computed once for the whole function, before put_block lowers the first branch.
    const LiveRegisters liveness(fn);
    for (Block* block : fn.cfg)
        put_block(fn, *block, liveness, out);
    out.put_scope(ifile::ScopeKind::EF, fn.ef_line);
}

} // namespace kavrin::opt
