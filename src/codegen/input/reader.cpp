/*
 * Turns the file's flat run of node entries into trees, and looks ahead through a function before
 * it is compiled. Nodes stand parent first, so build_tree recurses by the operator's arity, while
 * visit_tree passes over the same nodes with a mere count. preview_function and escaping_locals
 * read on copies of the file reader, which leaves the real position alone. A change of source file
 * reaches one callback from next_record and from inside trees, but not from a look ahead.
 */
#include "codegen/input/reader.h"

#include "codegen/data/floats.h"
#include "codegen/input/escapes.h"
#include "common/host/text.h"

#include <unordered_set>
#include <utility>

namespace kavrin::codegen {
namespace {

// Code treats a union as a structure whose members all start at 0.
TypeWord node_type(TypeWord type) {
    return type.basic() == BasicType::T_UNION ? type.with_basic(BasicType::T_STRUCT) : type;
}

// Gives the operator of the root.
ifile::Op visit_tree(ifile::Reader& file, auto visit) {
    const ifile::NodeEntry root = file.next_node();
    visit(root);
    // due counts the nodes still owed. For a root with two children, the first of which has a
    // child of its own, it goes 2, 3, 2, 1, 0.
    for (std::int64_t due = info(root.op).children; due > 0; --due) {
        const ifile::NodeEntry node = file.next_node();
        visit(node);
        due += info(node.op).children;
    }
    return root.op;
}

// Reads the nodes that belong to the record, without building anything.
void visit_trees(ifile::Reader& file, const ifile::Record& record, auto visit) {
    if (std::holds_alternative<ifile::StatementRecord>(record))
        visit_tree(file, visit);
    const auto* symbol = std::get_if<ifile::SymbolRecord>(&record);
    if (symbol && symbol->is_initialized) {
        // An initializer is a run of trees, and the one whose root is ENDINIT is the last.
        while (visit_tree(file, visit) != ifile::Op::ENDINIT) {
        }
    }
}

// The end of the file counts too, so that a look ahead stops even where the function has no end
// record.
bool ends_function(const ifile::Record& record) {
    const auto* scope = std::get_if<ifile::ScopeRecord>(&record);
    return scope ? scope->kind == ifile::ScopeKind::EF
                 : std::holds_alternative<ifile::EndOfFile>(record);
}

} // namespace

Reader::Reader(ifile::Reader& file, const SymbolTable& symbols, NodePool& nodes,
               std::function<void(ifile::SourceFileRecord)> on_source_file)
    : file_(file), symbols_(symbols), nodes_(nodes) {
    file_.on_source_file_in_tree = std::move(on_source_file);
}

ifile::Record Reader::next_record() {
    for (;;) {
        ifile::Record record = lookahead_ ? *std::exchange(lookahead_, {}) : file_.next_record();
        const auto* source = std::get_if<ifile::SourceFileRecord>(&record);
        if (!source)
            return record;
        file_.on_source_file_in_tree(*source);
    }
}

std::optional<ifile::CommentRecord> Reader::next_comment() {
    const ifile::Record record = file_.next_record();
    if (const auto* comment = std::get_if<ifile::CommentRecord>(&record))
        return *comment;
    // There is room for one record only, so next_record has to take it before this is called
    // again.
    lookahead_ = record;
    return {};
}

std::optional<RegisterSet> Reader::read_live_registers() {
    const std::optional<ifile::LiveRegistersRecord> live = file_.next_live_registers();
    if (!live)
        return {};
    return RegisterSet::from_bits(live->low);
}

Node* Reader::read_initial_value(Symbol& object) {
    const ifile::NodeEntry entry = file_.next_node();
    if (entry.op != ifile::Op::ENDINIT)
        return build_tree(entry);
    // The closing entry carries the size and dimensions that replace those of the declaration.
    object.size = entry.nsize;
    object.dims.assign(entry.dims.begin(), entry.dims.end());
    return nullptr;
}

void Reader::skip_trees(const ifile::Record& record) {
    visit_trees(file_, record, [](const ifile::NodeEntry&) {});
}

Reader::Preview Reader::preview_function() const {
    // The caller has just taken the function's first record through next_record, so lookahead_
    // holds nothing that the copy would miss.
    ifile::Reader ahead = file_;
    // The copied callback would report each change of source file too early, and the real reading
    // would report it again.
    ahead.on_source_file_in_tree = [](ifile::SourceFileRecord) {};
    std::unordered_set<std::int32_t> defined;
    bool has_structure_calls = false;
    Preview preview;
    for (ifile::Record record = ahead.next_record(); !ends_function(record);
         record = ahead.next_record()) {
        if (const auto* label = std::get_if<ifile::LabelRecord>(&record))
            defined.insert(label->number);
        visit_trees(ahead, record, [&](const ifile::NodeEntry& node) {
            // A label counts only if its definition came first: 5 defined and then named is a
            // target, 5 named before its definition is not yet one. Erasing it lists it once,
            // however many branches go back.
            if (node.op == ifile::Op::LABEL && defined.erase(node.value) > 0)
                preview.backward_targets.push_back(Label{node.value});
            has_structure_calls |= node.op == ifile::Op::STCALL || node.op == ifile::Op::USTCALL;
        });
    }
    // Only a structure call's result asks whether its destination is within the callee's reach.
    if (has_structure_calls)
        preview.escaping_locals = escaping_locals();
    return preview;
}

std::vector<LocalRef> Reader::escaping_locals() const {
    ifile::Reader ahead = file_;
    ahead.on_source_file_in_tree = [](ifile::SourceFileRecord) {};
    EscapeScan scan;
    for (ifile::Record record = ahead.next_record(); !ends_function(record);
         record = ahead.next_record()) {
        if (const auto* scope = std::get_if<ifile::ScopeRecord>(&record))
            scan.enter(*scope);
        else if (const auto* symbol = std::get_if<ifile::SymbolRecord>(&record))
            scan.declare(*symbol);
        // The nodes have to be consumed either way, or the next record would be read from the
        // middle of a tree.
        if (std::holds_alternative<ifile::StatementRecord>(record))
            scan.follow_statement(ahead);
        else
            visit_trees(ahead, record, [](const ifile::NodeEntry&) {});
    }
    return scan.escaping();
}

Node* Reader::build_tree(const ifile::NodeEntry& entry) {
    // The operator's number is taken over as it is, so both operator lists must agree, and the
    // arity below must match the child count that visit_tree goes by.
    Node* node =
        nodes_.make_node(static_cast<Op>(entry.op), nullptr, nullptr, node_type(entry.type));
    node->is_const = entry.qual.has(Qualifier::is_const);
    node->is_volatile = entry.qual.has(Qualifier::is_volatile);
    node->stack_arg_count = entry.stack_arg_count;
    take_payload(*node, entry);

    const int arity = operator_row(node->op).arity;
    if (arity >= 1)
        node->left = read_tree();
    if (arity == 2)
        node->right = read_tree();
    return node;
}

void Reader::take_payload(Node& node, const ifile::NodeEntry& entry) {
    using ifile::Payload;
    node.value = entry.value;
    node.text = entry.text;
    switch (info(entry.op).payload) {
    case Payload::name:
    case Payload::tag:
    case Payload::tag_call:
        node.symbol = &symbols_.resolve_symbol(entry.symbol);
        node.sz = symbol_size(*node.symbol);
        break;
    case Payload::indirection:
    case Payload::size: node.sz = static_cast<std::int32_t>(entry.nsize); break;
    case Payload::cases: node.sz = entry.case_count; break;
    default: break;
    }

    if (node.op == Op::FCON) {
        node.text = nodes_.keep_text(float_canonical_text(entry.text));
        node.float_value = leading_double(node.text);
    } else if (node.op == Op::LABEL) {
        // Numbers below 0 belong to kvgen: a -1 from the file would pass for the epilogue.
        if (entry.value < 0)
            throw DamagedInput();
        node.label = Label{entry.value};
    }
}

} // namespace kavrin::codegen
