/*
 * Turns the input's stream of records into one Function per call of read_function: std::visit
 * sends each record to the take overload for its type until one of them sets is_done_. The scope
 * level decides where a record goes. Outside a function, source names, comments, asm text, symbols
 * and initializers pass to the output at once. Inside one, statements, labels, comments and asm
 * lines gather in fn_->stmts, while the BF, the EA and symbols other than automatic ones are still
 * written directly.
 */
#include "opt/io/reader.h"

#include "opt/abort.h"

namespace kavrin::opt {

using ifile::ScopeKind;

namespace {

// Below -o1 no call is integrated, so a static inline function is written as a static one: kvgen
// would pass over a body whose flags say that it is kept only for integration.
void keep_static_inline_body(Symbol& symbol) {
    if (symbol.stype.is_function())
        symbol.sflags.clear(ifile::SymbolFlag::is_static_inline);
}

} // namespace

Reader::Reader(ifile::Reader& in, RecordWriter& out, Zone& global_zone,
               std::string command_line_comment)
    : in_(in), out_(out), global_zone_(global_zone), scopes_(global_zone),
      command_line_comment_(std::move(command_line_comment)) {
    // The callback holds this, so the Reader must stay at its address for as long as in_ can call
    // it.
    in_.on_source_file_in_tree = [this](ifile::SourceFileRecord record) { take(record); };
}

bool Reader::read_function(Function& fn) {
    fn_ = &fn;
    // A new TreeReader for each function starts with no labels, so a label number may recur in the
    // next function. scopes_ lives on, because later functions refer to the same file-level
    // symbols.
    trees_.emplace(in_, scopes_, fn);
    try {
        for (is_done_ = false; !is_done_;)
            std::visit([this](const auto& record) { this->take(record); }, in_.next_record());
    } catch (const DamagedInput&) {
        reject_input("it is cut short or holds a bad tree");
    }
    // Only begin_function sets the symbol, so a call that meets nothing but file-level records
    // before the end returns false, with those records already passed on.
    return fn.symbol != nullptr;
}

void Reader::take(const ifile::SourceFileRecord& record) {
    if (in_function() || record.name == current_source_name_)
        return;
    if (command_line_comment_)
        out_.put_comment(*std::exchange(command_line_comment_, std::nullopt));
    current_source_name_ = record.name;
    out_.put_source_name(record.name);
}

// Comments that begin with a star are ours, from an earlier run.
void Reader::take(const ifile::CommentRecord& record) {
    if (record.text.starts_with('*'))
        return;
    if (in_function())
        add_statement(fn_->trees.new_comment(record.text));
    else
        out_.put_comment(record.text);
}

void Reader::take(const ifile::AsmRecord& record) {
    if (!in_function())
        return out_.put_asm(record.text);
    Node* line = fn_->trees.new_node(Op::ASM, nullptr, nullptr, void_type, 0);
    line->text = record.text;
    add_statement(line);
}

void Reader::take(const ifile::ScopeRecord& record) {
    const auto require = [](bool is_in_place) {
        if (!is_in_place)
            reject_input("its scopes do not nest");
    };
    // The level is read before any change. A function with one nested block goes from 0 to 1 at
    // BF, 2 at EA, 3 at BB, back to 2 at EB and to 0 at EF, which closes body and parameters
    // together. EB is refused at 2, so that only EF can end the body.
    const int level = scopes_.lex_level();
    switch (record.kind) {
    case ScopeKind::BF:
        require(level == file_level);
        begin_function(record.line);
        return scopes_.open();
    case ScopeKind::EA:
        require(level == parameter_level);
        // This line serves for the EL too, unless an EL record brings its own.
        fn_->el_line = record.line;
        out_.put_scope(ScopeKind::EA, record.line);
        return scopes_.open();
    case ScopeKind::BB: require(level >= body_level); return scopes_.open();
    case ScopeKind::EB: require(level > body_level); return scopes_.close();
    case ScopeKind::EL: fn_->el_line = record.line; return;
    case ScopeKind::EF:
        require(level == body_level);
        fn_->ef_line = record.line;
        // File-level records that follow a suppressed function have to reach the output again.
        out_.suppress(false);
        is_done_ = true;
        scopes_.close();
        return scopes_.close();
    }
    fn_->trace.console().print(">>>PACKET ERROR : %d", record.kind);
}

void Reader::begin_function(int line) {
    Function& fn = *fn_;
    // A function's own symbol is the file-level one entered last before its BF.
    fn.symbol = scopes_.last_file_symbol();
    if (!fn.symbol || !fn.symbol->stype.is_function())
        reject_input("a function has no symbol");
    fn.inline_request =
        fn.options.opt_level > 0 && fn.symbol->sflags.has(ifile::SymbolFlag::is_inline);
    fn.no_output = fn.inline_request && fn.symbol->sflags.has(ifile::SymbolFlag::is_static_inline);
    if (!fn.options.quiet_mode && !fn.no_output)
        fn.trace.console().print("   %s   ==> %s\n", current_source_name_, fn.symbol->c_name());
    // Set before the BF is put, so that a static inline function to be integrated leaves neither
    // head nor symbols in the output, though all of it is still read.
    out_.suppress(fn.no_output);
    out_.put_scope(ScopeKind::BF, line);
    fn.trace.print("%s<> FUNCTION \"%s\" **********\n", fn.no_output ? "" : "\f",
                   fn.symbol->c_name());
}

// Labels are numbered anew, so their symbols are dropped. Automatic variables wait for the writer.
void Reader::take(const ifile::SymbolRecord& record) {
    if (record.sclass == StorageClass::C_LABEL && !record.is_initialized)
        return;
    Symbol* symbol = scopes_.make_symbol(record, fn_->zone);
    if (fn_->options.opt_level == 0)
        keep_static_inline_body(*symbol);
    // make_symbol has already made register variables automatic and given nested blocks the body's
    // level, so an automatic variable at any other level stands at file level or among the
    // parameters.
    if ((symbol->is_auto() && symbol->level != body_level) ||
        (record.is_initialized && !symbol->is_static_storage()))
        reject_input(format("'%s' has the wrong storage class", symbol->name));
    // Written before the steps below change the symbol: the output keeps the declared qualifiers,
    // and a register parameter stays C_REGPARM there although enter_symbol makes it C_ARG.
    if (!symbol->is_auto())
        out_.put_symbol(*symbol, record.is_initialized);
    if (fn_->options.volatile_all && (symbol->is_static_storage() || is_member(symbol->sclass)))
        symbol->set_qualifiers(symbol->qualifiers() | Qualifier::is_volatile);
    // This may be an earlier declaration of the same object, and then that one receives the size
    // from the initializer.
    Symbol* entered = scopes_.enter_symbol(symbol, fn_->symbols);
    if (record.is_initialized)
        read_init_data(*entered);
}

void Reader::read_init_data(Symbol& symbol) {
    ifile::NodeEntry entry = in_.next_node();
    for (; entry.op != ifile::Op::ENDINIT; entry = in_.next_node())
        out_.wrtree(trees_->read_initializer(entry));
    // ENDINIT holds the final size and dimensions, which an array declared without a bound has
    // only now. The dimensions go to the global zone because a file-level symbol outlives the
    // function being read.
    symbol.size = static_cast<std::int32_t>(entry.nsize);
    symbol.dims = global_zone_.save(entry.dims);
    out_.put_init_end(symbol);
}

void Reader::take(const ifile::LabelRecord& record) {
    add_statement(trees_->define_label(record.number));
}

void Reader::take(const ifile::StatementRecord& record) {
    // Kept for the labels, comments and asm lines that follow, which take the relative line of the
    // last statement.
    cur_rel_line_ = record.relative_line;
    add_statement(trees_->read_statement(), record.line);
}

void Reader::add_statement(Node* tree, int line) {
    if (!in_function())
        reject_input("a statement stands outside any function");
    fn_->stmts.push_back({tree, line, cur_rel_line_});
}

void Reader::take(const ifile::BadRecord& record) {
    std::string message = format("\n\n>>>COMPILER ERROR--BAD IFILE RECORD: #<%d> = 0x%x\n",
                                 in_.record_count(), record.tag);
    if (const Symbol* last = scopes_.last_file_symbol())
        format_to(message, ">>>Last global symbol seen = '%s'\n", last->name);
    optimizer_abort(message);
}

void Reader::take(const ifile::EndOfFile& /*record*/) {
    if (in_function())
        reject_input("it ends inside a function");
    is_done_ = true;
}

} // namespace kavrin::opt
