/*
 * Lists trees and blocks on the trace, from single nodes up to ranges of blocks. dump_blocks
 * prints the facts of each block and hands its statements to dump_stmt_list, which hands each tree
 * to the recursive dump_tree. dump_bb_range is the compact form and prints each statement as one
 * line of C-like text instead. The exported functions return at once when the trace is off, so the
 * helpers in the unnamed namespace print without testing it.
 */
#include "opt/trace/dumps.h"

#include "opt/trace/expr_printer.h"

namespace kavrin::opt {
namespace {

// The test looks at the node's own qualifiers, but the word printed combines them with the node's
// type.
void dump_qualifiers(Trace& trace, const Node* node) {
    if (node->qual.bits() != 0)
        trace.print("qual:0x%x  ", QualifierWord().with_outermost(node->type, node->qual).bits());
}

void dump_payload(Trace& trace, const Node* node) {
    using enum Op;
    switch (node->op) {
    case SCON:
    case ICON:
    case FCON: return trace.print("%s", bare_expr_text(node));
    case LABEL:
        trace.print("%d", node->label->index);
        // A label that has no target block yet shows its index alone.
        if (node->target())
            trace.print("   uon=%d, dfn=%d", node->target()->uon, node->target()->dfn);
        return;
    case SWITCH:
    case SKIP: return trace.print("%d", node->value);
    case NAME:
        dump_qualifiers(trace, node);
        trace.print("level:%d ", node->symbol->level);
        if (!node->text.empty())
            trace.print("%s ==> ", node->text);
        return trace.print("%s", node->symbol->name);
    case UMULT:
    case STDOT:
    case STREF: return dump_qualifiers(trace, node);
    case XCALL:
    case UXCALL: return trace.print("%s", node->text);
    // Both operands are read without a test: a CASE must have its value on the left and its label
    // on the right.
    case CASE: return trace.print("ca:%d  la:%d", node->left->value, node->right->label->index);
    default:
        if (node->symbol)
            trace.print("level:%d %s", node->symbol->level, node->symbol->name);
    }
}

// The stamp of the latest kind of phase that has left one.
int depnum(const Node* node) {
    // A nonzero value number wins, then a nonzero version, then the triple. With value number 0,
    // version 0 and triple 7 the result is 7; with version 3 it is 3. If there is no triple
    // either, the result is 0.
    if (node->value_number != 0)
        return node->value_number;
    return node->version != 0 || node->triple == no_triple ? node->version : node->triple;
}

void dump_block_list(Trace& trace, std::string_view title, const BlockList& blocks) {
    trace.print("\t%s ( ", title);
    for (const Block* block : blocks)
        trace.print("%d ", block->dfn);
    trace.print(")\n");
}

void dump_labels(Trace& trace, const Block& block) {
    for (const Label* label : block.labels)
        trace.print("\tLABEL, INDEX=%d, REFCOUNT=%d, NAME=<NONE>\n", label->index, label->refcount);
}

void dump_neighbours(Trace& trace, const Block& block) {
    dump_block_list(trace, "PREDECESSORS =", block.preds);
    dump_block_list(trace, "SUCCESSORS =  ", block.succs);
}

void dump_loop_depth(Trace& trace, const Block& block) {
    if (block.loop_depth != 0)
        trace.print("\tLOOP DEPTH = %d\n", block.loop_depth);
}

} // namespace

void dump_tree(Trace& trace, const Node* tree) {
    if (!trace)
        return;
    // A missing root gets a line of its own, which dump_stmt_list relies on for statements without
    // a tree.
    if (!tree)
        return trace.print("   >>>>>>>>>> ILLEGAL TREE: (nil) <<<<<<<<<<<<\n");
    trace.print("   %s depnum:%d\t nsize:%2d  type:0x%x\t%s\t", opcode_name(tree->op), depnum(tree),
                tree->nsize, tree->type.bits(), type_name(tree->type));
    dump_payload(trace, tree);
    trace.print("\n");
    // Absent operands are skipped here, so the line for an illegal tree appears only for the root.
    if (tree->left)
        dump_tree(trace, tree->left);
    // The right operand of a CSE_DUPE is not followed; the expression printer likewise shows only
    // its left one.
    if (tree->right && !tree->is(Op::CSE_DUPE))
        dump_tree(trace, tree->right);
}

void dump_block_head(Trace& trace, const Block& block) {
    if (!trace)
        return;
    dump_labels(trace, block);
    dump_neighbours(trace, block);
    dump_loop_depth(trace, block);
}

void dump_stmt_list(Trace& trace, const StmtList& stmts) {
    if (!trace)
        return;
    int number = 0;
    for (const Stmt& stmt : stmts) {
        trace.print("\n:::::: tree %d :::::: (%d,%d)\n", ++number, stmt.line, stmt.rel_line);
        if (stmt.tree && stmt.tree->is(Op::LABELDEF))
            trace.print("\n     LABEL DEFINITION: INDEX = %d\n", stmt.tree->label->index);
        else
            dump_tree(trace, stmt.tree);
    }
}

void dump_blocks(Trace& trace, const Block* first, const Block* last) {
    if (!trace)
        return;
    // The walk follows the chain and ends after `last`, or at the end of the chain if `last` is
    // null or not met.
    for (const Block* block = first; block; block = block->next) {
        trace.print("\n\n:::::::: BASIC BLOCK DUMP, UON=%d, DFN=%d\n", block->uon, block->dfn);
        dump_labels(trace, *block);
        if (block->loop_var)
            trace.print("\tHeader of a loop controlled by %s\n", block->loop_var->name);
        if (block->loop_count)
            trace.print("\tHeader of a loop with #iterations = %s\n", expr_text(block->loop_count));
        dump_neighbours(trace, *block);
        dump_loop_depth(trace, *block);
        dump_stmt_list(trace, block->stmts);
        if (block == last)
            return;
    }
}

void dump_bb_range(Trace& trace, const Block* first, const Block* last) {
    if (!trace)
        return;
    // Unlike dump_blocks, this stops by number: `last` must not be null, and the first block with
    // a greater dfn ends the listing.
    for (const Block* block = first; block && block->dfn <= last->dfn; block = block->next) {
        trace.print("\t    BB %d:  g%d\n", block->dfn, block->dfn);
        // A branch to the next block in the chain is left out, since control falls through to it
        // anyway. Each statement must have a tree here.
        for (const Stmt& stmt : block->stmts)
            if (!stmt.tree->is(Op::BRANCH) || stmt.tree->left->target() != block->next)
                trace.print("\t    BB %d:   \t%s\n", block->dfn, expr_text(stmt.tree));
    }
}

} // namespace kavrin::opt
