#include "front/write/ifile_writer.h"

#include "front/write/ifile_trace.h"

#include <limits>
#include <utility>

namespace kavrin::front {
namespace {

using ifile::Payload;
using ifile::ScopeKind;
using enum StorageClass;

// The user's names get a "_", which keeps them apart from the assembler's.
std::string_view written_name(const Symbol& symbol, std::string& buffer) {
    return buffer.assign(symbol.is_named() ? "_" : "").append(symbol.spelling());
}

StorageClass written_class(StorageClass sclass) {
    return sclass == C_UEXT ? C_EXTREF : sclass == C_ULABEL ? C_LABEL : sclass;
}

bool is_call_by_name(Op op) {
    return op == Op::XCALL || op == Op::UXCALL;
}

} // namespace

IfileWriter::IfileWriter(Context& context, TextOutput& file, Arguments arguments)
    : context_(context), file_(file), writer_([this](std::string_view block) {
          file_.write(block);
          if (context_.options.trace_ifile)
              context_.console.write(is_finishing_ ? "<EOF>\n" : "<EOB>\n");
      }) {
    context.memory.add(MemoryTag::ifile_buffer, ifile::block_size);
    if (context.options.trace_ifile)
        trace_signature(context.console);
    put(ifile::CommentRecord{ifile::command_line_comment(arguments)});
    write_source_name();
}

bool IfileWriter::finish() {
    is_finishing_ = true;
    writer_.finish();
    return is_whole_;
}

// Only a text can be too long for a block.
void IfileWriter::put(const auto& record, const auto&... for_trace) {
    try {
        writer_.write(record);
    } catch (const ifile::DoesNotFit&) {
        is_whole_ = false;
        return context_.diagnostics.report(msg::line_too_long);
    }
    if (context_.options.trace_ifile)
        trace(context_.console, record, for_trace...);
}

void IfileWriter::write_source_name() {
    const SourcePosition& position = context_.position;
    if (std::exchange(named_file_, position.file_changes) != position.file_changes)
        put(ifile::SourceFileRecord{'"' + position.file + '"'});
}

// Scopes

void IfileWriter::write_scope(ScopeKind kind, std::uint32_t line) {
    write_source_name();
    put(ifile::ScopeRecord{kind, static_cast<std::uint16_t>(line)});
}

void IfileWriter::begin_function(std::uint32_t line) {
    function_line_ = line;
    write_scope(ScopeKind::BF, line);
    blocks_.push_back({parameter_level});
}

void IfileWriter::begin_body() {
    write_scope(ScopeKind::EA, context_.position.line);
    blocks_.push_back({body_level});
}

void IfileWriter::end_function() {
    write_scope(ScopeKind::EF, context_.position.line);
    blocks_.resize(1);
}

void IfileWriter::open_block() {
    blocks_.push_back({blocks_.back().level});
}

void IfileWriter::end_declarations() {
    if (blocks_.back().symbol_count > 0)
        write_scope(ScopeKind::EL, context_.position.line);
}

void IfileWriter::close_block() {
    if (blocks_.back().symbol_count > 0)
        write_scope(ScopeKind::EB, context_.position.line);
    blocks_.pop_back();
}

// A nested block begins in the file when its first symbol is about to be written.
void IfileWriter::announce_block() {
    const std::size_t depth = blocks_.size() - 1;
    if (depth > body_level && blocks_[depth].level == blocks_[depth - 1].level) {
        ++blocks_[depth].level;
        write_scope(ScopeKind::BB, context_.position.line);
    }
}

// Symbols

void IfileWriter::write_symbol(Symbol& symbol) {
    write_tags();
    write_record(symbol, symbol.type);
}

void IfileWriter::write_tags() {
    if (in_initial_data_)
        return;
    for (Tag* tag : waiting_tags_)
        write_tag(*tag);
    waiting_tags_.clear();
}

// Readers find the members right behind the record that they are referred to.
void IfileWriter::write_tag(Tag& tag) {
    tag.record = {};
    write_record(tag, tag.type);
    for (Symbol* member : tag.members)
        write_record(*member, member->type);
    Symbol end{.name = context_.names.intern(".eos"), .sclass = C_EOS};
    write_record(end, tag.type);
}

void IfileWriter::write_record(Symbol& symbol, const Type& type, bool is_initialized) {
    constexpr int max_symbols = std::numeric_limits<std::uint16_t>::max();

    const StorageClass sclass = written_class(symbol.sclass);
    write_source_name();
    if (sclass != C_LABEL) {
        announce_block();
        Block& block = blocks_.back();
        if (block.symbol_count == max_symbols)
            context_.diagnostics.abort(msg::limit_reached, "too many symbols in one scope");
        if (symbol.record.is_none())
            symbol.record = {block.level, block.symbol_count};
        ++block.symbol_count;
    }

    ifile::SymbolRecord record{.name = written_name(symbol, name_),
                               .size = type.size(),
                               .value = sclass == C_LABEL || is_member(sclass) ? symbol.value : 0,
                               .sclass = sclass,
                               .stype = type.word,
                               .squal = type.qualifiers,
                               .dims = dimensions_of(type),
                               .is_initialized = is_initialized};
    record.scqual.set(ifile::SymbolFlag::is_inline, symbol.is_inline());
    record.scqual.set(ifile::SymbolFlag::is_static_inline, symbol.is_static_inline());
    if (type.tag) {
        record.tag = type.tag->size != 0 ? type.tag->record : ifile::SymbolRef();
        record.tag_name = written_name(*type.tag, tag_name_);
    }
    put(record, sclass == C_LABEL ? ifile::SymbolRef{body_level} : symbol.record);
}

std::span<const std::uint32_t> IfileWriter::dimensions_of(Type type) {
    dims_.clear();
    for (; type.suffixes; type = type.inner())
        if (type.is_array())
            dims_.push_back(type.dimension());
    return dims_;
}

// Trees

// In prefix order, and without recursion: a sum may have any number of terms.
void IfileWriter::for_each_node(const Node* root, auto visit) {
    nodes_due_.assign(1, root);
    while (!nodes_due_.empty()) {
        const Node& node = *nodes_due_.back();
        nodes_due_.pop_back();
        visit(node);
        if (node.right)
            nodes_due_.push_back(node.right);
        if (node.left && !is_call_by_name(node.op))
            nodes_due_.push_back(node.left);
    }
}

void IfileWriter::begin_initial_data() {
    write_tags();
    announce_block();
    in_initial_data_ = true;
}

bool IfileWriter::names_unwritten_member(std::span<Node* const> values) {
    bool found = false;
    for (const Node* value : values)
        for_each_node(value, [&](const Node& node) {
            found |= node.op == Op::NAME && is_member(node.symbol->sclass) &&
                     node.symbol->record.is_none();
        });
    return found;
}

void IfileWriter::write_initial_data(Symbol& symbol, const Type& declared,
                                     std::span<Node* const> values) {
    // A tag that was defined amid the values follows them, unless they name one of its members.
    in_initial_data_ = false;
    if (!waiting_tags_.empty() && names_unwritten_member(values))
        write_tags();

    write_record(symbol, declared, true);
    for (const Node* value : values)
        write_tree(value);
    put(ifile::NodeEntry{.op = Op::ENDINIT,
                         .nsize = symbol.type.size(),
                         .dims = dimensions_of(symbol.type)},
        "");
    write_tags();
}

void IfileWriter::write_statement(const Node* tree) {
    const bool has_line = tree->line >= function_line_;
    write_source_name();
    put(ifile::StatementRecord{
        static_cast<std::uint16_t>(tree->line),
        static_cast<std::uint16_t>(has_line ? tree->line - function_line_ + 1 : 0)});
    write_tree(tree);
}

void IfileWriter::write_tree(const Node* root) {
    depth_.reset();
    for_each_node(root, [&](const Node& node) {
        if (!depth_.enter(node.op))
            context_.diagnostics.abort(msg::limit_reached, "expression too complex");
        write_node(node);
    });
}

void IfileWriter::write_node(const Node& node) {
    ifile::NodeEntry entry{.op = node.op,
                           .type = node.type.word,
                           .qual = node.type.own_qualifiers(),
                           .stack_arg_count = static_cast<std::uint8_t>(node.count),
                           .case_count = node.count,
                           .value = node.value};
    const Symbol* symbol = nullptr;
    switch (info(node.op).payload) {
    case Payload::name: symbol = node.symbol; break;
    case Payload::tag:
    case Payload::tag_call: symbol = node.type.tag; break;
    case Payload::indirection:
    case Payload::size: entry.nsize = node.type.size(); break;
    case Payload::string:
    case Payload::text:
        entry.text = is_call_by_name(node.op) ? node.left->left->symbol->spelling()
                                              : std::string_view(*node.text);
        break;
    default: break;
    }
    if (symbol)
        entry.symbol = symbol->record;
    put(entry, symbol && context_.options.trace_ifile ? written_name(*symbol, name_) : "");
}

void IfileWriter::write_label(int number, bool is_case) {
    write_source_name();
    put(ifile::LabelRecord{static_cast<std::uint16_t>(number), is_case});
}

void IfileWriter::write_asm(std::string_view text) {
    write_source_name();
    put(ifile::AsmRecord{text.substr(0, text.find('\0'))});
}

} // namespace kavrin::front
