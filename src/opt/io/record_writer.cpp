/*
 * Turns symbols, labels, statements and trees into file records, and prints each to the trace as
 * it is written. The scope, symbol, initializer and tree methods write nothing while suppressed_
 * is set. Symbols of a function's body are numbered as they are put, so each must be put before a
 * tree that names it: wrtree ends the run on an unnumbered symbol. The counter starts again at an
 * EA, so a function's remaining symbols must be put before the next function's EA arrives.
 */
#include "opt/io/record_writer.h"

#include "opt/abort.h"
#include "opt/trace/expr_printer.h"
#include "opt/trace/record_echo.h"

#include <limits>

namespace kavrin::opt {
namespace {

// A register is told from other values by the base added to its number: register 3 is written as
// register_value_base + 3. Outside registers only a member keeps its value; any other symbol gets
// 0.
std::int32_t written_value(const Symbol& symbol) {
    if (symbol.in_register())
        return ifile::register_value_base + number_of(*symbol.reg);
    return is_member(symbol.sclass) ? symbol.value : 0;
}

ifile::SymbolRef reference_to(const Symbol& symbol) {
    return {symbol.level, symbol.seq};
}

// Throws instead of cutting the number down: 65535 passes, while 65536 or -1 raises DoesNotFit. A
// shortened label or case count would still look valid to whoever reads the file.
std::uint16_t fit_16_bits(int number) {
    if (number < 0 || number > std::numeric_limits<std::uint16_t>::max())
        throw ifile::DoesNotFit();
    return static_cast<std::uint16_t>(number);
}

bool names_symbol(Op op) {
    const ifile::Payload payload = info(file_op(op)).payload;
    return payload == ifile::Payload::name || payload == ifile::Payload::tag ||
           payload == ifile::Payload::tag_call;
}

// Whether the code generator could make sense of the node.
bool is_writable(const Node* node) {
    // The reader learns from the operator alone how many subtrees follow, so a two-operand node
    // with one null child must not be written. A named symbol needs its number, since the file
    // refers to it by level and index.
    const int children = (node->left ? 1 : 0) + (node->right ? 1 : 0);
    return is_public(node->op) && children == info(file_op(node->op)).children &&
           (!names_symbol(node->op) || (node->symbol && node->symbol->seq != unnumbered));
}

// A NAME takes its qualifiers from the symbol, so a volatile added after the symbol was read shows
// in every use. A LABEL takes the index of its Label, not the value stored in the node.
ifile::NodeEntry entry_of(const Node* node) {
    ifile::NodeEntry entry{.op = file_op(node->op),
                           .type = node->type,
                           .qual = node->is(Op::NAME) ? node->symbol->qualifiers() : node->qual,
                           .stack_arg_count = node->stack_args,
                           .value = node->is(Op::LABEL) ? node->label->index : node->value,
                           .nsize = static_cast<std::uint32_t>(node->nsize),
                           .text = node->text};
    // In a SWITCH node nsize is the number of cases, as TreeReader::make_node set it.
    if (node->is(Op::SWITCH))
        entry.case_count = fit_16_bits(node->nsize);
    if (names_symbol(node->op))
        entry.symbol = reference_to(*node->symbol);
    return entry;
}

} // namespace

void RecordWriter::put_source_name(std::string_view name) {
    out_.write(ifile::SourceFileRecord{name});
    trace_.print("~\t%s\n", name);
}

void RecordWriter::put_comment(std::string_view text) {
    out_.write(ifile::CommentRecord{text});
    trace_.print("\n%c%s\n\n", ifile::Tag::comment, text);
}

void RecordWriter::put_asm(std::string_view text) {
    out_.write(ifile::AsmRecord{text});
    trace_.print("\n%c%s\n\n", ifile::Tag::assembly, text);
}

void RecordWriter::put_scope(ifile::ScopeKind kind, int line) {
    // Done even while suppressed, as is the numbering in put_symbol, so a function's symbols get
    // the same indexes whether or not its records are written.
    if (kind == ifile::ScopeKind::EA)
        renumber_counter_ = 0;
    if (suppressed_)
        return;
    const ifile::ScopeRecord record{kind, static_cast<std::uint16_t>(line)};
    out_.write(record);
    echo_scope(trace_, record);
}

void RecordWriter::put_symbol(Symbol& symbol, bool is_initialized) {
    // If the reader has put three statics of the body as 0, 1 and 2, the automatic variables put
    // later go on from 3. File-level symbols and parameters keep the index that
    // Scopes::make_symbol gave them.
    if (symbol.level == body_level)
        symbol.seq = renumber_counter_++;
    if (suppressed_)
        return;
    ifile::SymbolRecord record{.name = symbol.name,
                               .size = static_cast<std::uint32_t>(symbol.size),
                               .value = written_value(symbol),
                               .sclass = symbol.sclass,
                               .scqual = symbol.sflags,
                               .stype = symbol.stype,
                               .squal = symbol.squal,
                               .dims = symbol.dims,
                               .is_initialized = is_initialized};
    // The name goes along with the reference because a tag known only by name has level -1 and no
    // place in any scope. A missing tag gets an empty reference and a fixed name.
    if (symbol.stype.has_tag()) {
        record.tag = symbol.tag ? reference_to(*symbol.tag) : ifile::SymbolRef{};
        record.tag_name = symbol.tag ? symbol.tag->name : "$_Unknown_Tag_Name_$";
    }
    out_.write(record);
    echo_symbol(trace_, record, reference_to(symbol));
}

void RecordWriter::put_init_end(const Symbol& symbol) {
    if (suppressed_)
        return;
    // The size and dimensions must already be the final ones; Reader::read_init_data stores them
    // in the symbol before it calls this.
    const ifile::NodeEntry entry{.op = ifile::Op::ENDINIT,
                                 .nsize = static_cast<std::uint32_t>(symbol.size),
                                 .dims = symbol.dims};
    out_.write(entry);
    echo_init_end(trace_, entry);
}

void RecordWriter::put_leaf_mark(const Symbol& function) {
    out_.write(ifile::LeafRecord{});
    trace_.print("\n%c\t'L':\t'%s' is a leaf function.\n", ifile::Tag::leaf, function.name);
}

void RecordWriter::put_label(const Label& label) {
    out_.write(ifile::LabelRecord{fit_16_bits(label.index)});
    trace_.print("*%d\n", label.index);
}

void RecordWriter::put_live_registers(RegisterSet live) {
    const ifile::LiveRegistersRecord record{.low = live.mask(), .high = 0};
    out_.write(record);
    trace_.print("\n%c\tLive registers:  high = 0x%08x,  low = 0x%08x\n",
                 ifile::Tag::live_registers, record.high, record.low);
}

void RecordWriter::put_statement(const Stmt& stmt) {
    out_.write(ifile::StatementRecord{static_cast<std::uint16_t>(stmt.line),
                                      static_cast<std::uint16_t>(stmt.rel_line)});
    trace_.print(".%d\t%d\n", stmt.line, stmt.rel_line);
    wrtree(stmt.tree);
}

// Writes the node, then its left and right subtrees, with no end mark: a + b * 2 goes out as +, a,
// *, b, 2. The null test ends the recursion below leaves and one-operand nodes.
void RecordWriter::wrtree(const Node* tree) {
    if (!tree || suppressed_)
        return;
    if (!is_writable(tree))
        optimizer_abort(format("\n\n   !!! Error in 'wrtree', opcode=%d %s !!!\n", tree->op,
                               opcode_name(tree->op)));
    const ifile::NodeEntry entry = entry_of(tree);
    out_.write(entry);
    echo_node(trace_, entry, tree);
    wrtree(tree->left);
    wrtree(tree->right);
}

} // namespace kavrin::opt
