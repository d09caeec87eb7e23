/*
 * Drives the translation of one intermediate file into assembly text. compile writes the heading,
 * passes each record to the handle overload of its type until the file ends, and closes with the
 * constants and the undefined references. A function's statements become trees and then lines,
 * which wait in lines_ until end_function knows the frame and the registers to save; only then is
 * the prologue made and the whole function written. The parts work on the same frame_, lines_ and
 * labels_, so begin_function has to set up the function's state before any of its code is
 * compiled.
 */
#include "codegen/module.h"

#include "codegen/data/initializers.h"
#include "codegen/data/references.h"
#include "codegen/declarations.h"
#include "codegen/emit/box.h"
#include "codegen/input/reader.h"
#include "codegen/post/post_pass.h"
#include "codegen/regs/status.h"
#include "codegen/simplify/simplify.h"
#include "codegen/tree/check.h"
#include "codegen/tree/numbering.h"
#include "codegen/tree/reduce.h"
#include "common/host/text.h"

namespace kavrin::codegen {
namespace {

using ifile::ScopeKind;

constexpr std::size_t max_comment_length = 130;
constexpr std::int32_t max_frame_words = 32767;

// Takes off one underscore at most: _main shows as main, __x as _x.
std::string_view c_name(const Symbol& function) {
    return std::string_view(function.name).substr(function.name.starts_with('_') ? 1 : 0);
}

// c_int00 is the boot routine, and c_int01 to c_int99 serve interrupts.
Frame new_frame(const Symbol& function, const Options& options) {
    constexpr std::string_view prefix = "_c_int";
    const std::string_view name = function.name;
    Frame frame{.function = &function};
    // Exactly two digits must follow: _c_int05 fits, _c_int5 and _c_int100 do not.
    frame.is_interrupt = name.starts_with(prefix) && name.size() == prefix.size() + 2 &&
                         std::ranges::all_of(name.substr(prefix.size()), is_digit);
    frame.is_boot_routine = frame.is_interrupt && name.ends_with("00");
    frame.returns_structure = function.stype.inner().is_struct_or_union();
    frame.words = options.ada_marker ? 1 : 0;
    // The first word above FP has offset 1, so the address is kept at 1, or at 2 when the Ada
    // marker comes first.
    if (frame.returns_structure)
        frame.struct_dest = ++frame.words;
    frame.size = frame.words;
    return frame;
}

class ModuleCompiler {
public:
    // The outputs must exist by now, since output() dereferences its pointer. The callback can
    // also run while a tree is being read, so a statement's source name is settled only after its
    // tree is in.
    ModuleCompiler(ifile::Reader& input, Files& files, const Options& options, Console& console)
        : options_(options), console_(console), files_(files), out_(files.output()),
          reader_(input, symbols_, nodes_,
                  [this](ifile::SourceFileRecord record) { handle(record); }) {}

    bool compile(Arguments arguments);

private:
    void emit_asm_header(Arguments arguments);
    void compile_records();

    void handle(const ifile::SourceFileRecord& record);
    void handle(const ifile::SymbolRecord& record);
    void handle(const ifile::ScopeRecord& record);
    void handle(const ifile::StatementRecord& record);
    void handle(const ifile::LabelRecord& record);
    void handle(const ifile::AsmRecord& record);
    void handle(const ifile::CommentRecord& record);
    void handle(const ifile::BadRecord& record);
    void handle(const ifile::EndOfFile& record);
    const std::string& keep_text(std::string_view text);
    // Outside a statement, the optimizer's hints are of no use.
    void handle(const ifile::LiveRegistersRecord&) {}
    void handle(const ifile::LeafRecord&) {}

    void begin_function(int line);
    void skip_function(const Symbol& function);
    void end_function(int line);
    void begin_epilogue(int relative_line);
    void write_lines(const FunctionHead& head);
    void end_declarations();
    void place_body_locals();

    void emit_cinit_records(Symbol& object);
    void gen_expression(Node* root);
    void begin_code();
    void show_topic(auto kind);
    void show_registers();

    // Members are initialized in this order, so files_ has to stand above trace_, which gets the
    // debug file from it at once.
    const Options& options_;
    Console& console_;
    Files& files_;
    TextOutput& out_;

    SymbolTable symbols_;
    NodePool nodes_;
    Reader reader_;
    Frame frame_;
    LineBuffer lines_{options_};
    Diagnostics diagnostics_{options_, console_, lines_};
    Labels labels_{options_, lines_, diagnostics_};
    Pools pools_;
    References references_{diagnostics_};
    Selector selector_{options_, frame_, lines_, labels_, pools_, references_, diagnostics_};
    Trace trace_{console_, files_.debug_file()};
    DebugDirectives debug_{options_, lines_, labels_};
    Declarations declarations_{options_, symbols_,  frame_, lines_,
                               labels_,  selector_, debug_, trace_};

    bool at_end_ = false;
    int function_start_line_ = 0;
    // Set from the end of the body's declarations until its locals have their offsets.
    bool body_locals_pending_ = false;
    std::optional<RegisterSet> live_; // after the last statement, if the optimizer has told
    int cinit_records_ = 0;
    int topic_counter_ = 0;
    std::string last_text_; // of the last asm or comment record, which a bad record shows
};

bool ModuleCompiler::compile(Arguments arguments) {
    try {
        // The heading takes the comments at the front of the file and holds back the first other
        // record, with which compile_records then starts.
        emit_asm_header(arguments);
        compile_records();
    } catch (const ModuleGivenUp&) {
        // The output then ends without constants and without .end.
        return false;
    } catch (const std::bad_alloc&) {
        diagnostics_.out_of_memory();
    }
    // These wait for the last record: any function may add a constant, and one defined late takes
    // its name off the undefined references.
    pools_.emit_constant_table(out_, options_.big_model);
    references_.emit_undefined_references(out_);
    out_.write("\t.end\n");
    return !diagnostics_.module_error();
}

void ModuleCompiler::emit_asm_header(Arguments arguments) {
    write_box(out_,
              format("*    KAVRINM%d C COMPILER     %s", options_.model_number(), version_text));
    // The earlier passes have left their command lines here.
    while (const std::optional<ifile::CommentRecord> comment = reader_.next_comment())
        out_.write(keep_text(comment->text));
    std::string command = ";\t";
    for (const std::string& word : arguments)
        command += word + ' ';
    out_.print("%s\n", command.substr(0, max_line_length));
    // register_name writes FP for AR3, and this tells the assembler what FP stands for.
    out_.print("\t.version\t%d\nFP\t.set\t\tAR3\n", options_.model_number());
}

void ModuleCompiler::compile_records() {
    while (!at_end_)
        std::visit([this](const auto& record) { handle(record); }, reader_.next_record());
}

void ModuleCompiler::handle(const ifile::SourceFileRecord& record) {
    if (record.name != diagnostics_.source_name())
        debug_.write_source_file(record.name);
    diagnostics_.set_source_name(record.name);
}

void ModuleCompiler::handle(const ifile::SymbolRecord& record) {
    Symbol& symbol = symbols_.read_symbol_record(record);
    // The initial data follows its record and may name the symbol, so the symbol is entered first.
    // It is declared only afterwards, when the closing entry has settled its size.
    if (record.is_initialized)
        emit_cinit_records(symbol);
    declarations_.declare_symbol(symbol);
}

void ModuleCompiler::handle(const ifile::ScopeRecord& record) {
    show_topic(record.kind);
    // Any scope record ends the wait of the body's locals, so a block that opens before the first
    // statement finds them already placed.
    place_body_locals();
    const int level = symbols_.level();
    if (level > 0)
        diagnostics_.set_line(record.line);

    // The levels check the order of the records: BF at 0 opens the parameters and EA at 1 the
    // body, BB and EB nest inside it, and EF must find the level back at 2.
    switch (record.kind) {
    case ScopeKind::BF:
        expect(level == 0);
        begin_function(record.line);
        break;
    case ScopeKind::EA:
        expect(level == SymbolTable::parameter_level);
        declarations_.assign_param_offsets();
        declarations_.open_scope();
        break;
    case ScopeKind::EL:
        expect(level >= SymbolTable::body_level);
        end_declarations();
        break;
    case ScopeKind::BB:
        expect(level >= SymbolTable::body_level);
        debug_.begin_block();
        declarations_.open_scope();
        break;
    case ScopeKind::EB:
        expect(level > SymbolTable::body_level);
        debug_.end_block();
        declarations_.close_scope();
        show_registers();
        break;
    case ScopeKind::EF:
        expect(level == SymbolTable::body_level);
        end_function(record.line);
        break;
    default:
        diagnostics_.compiler_error(
            format("I_FILE PACKET ERROR: %d", static_cast<std::int8_t>(record.kind)));
    }
}

void ModuleCompiler::handle(const ifile::StatementRecord& record) {
    // Tree and live registers follow the record in the file, in this order, and must be read
    // before any other record.
    Node* root = reader_.read_tree();
    live_ = reader_.read_live_registers();
    show_topic(ifile::Tag::statement);
    // Still set only for the body's first statement, and only if no label or block came before it;
    // an asm or comment record does not matter. begin_code gives out the offsets, so sharing has
    // to be settled first.
    if (body_locals_pending_)
        share_param_slot(*root);
    begin_code();

    diagnostics_.set_line(record.line);
    debug_.statement_line(record.relative_line);
    const std::string_view source = diagnostics_.source_name();
    trace_.show(" EXPR HEADER : %d\t%s\t%d", record.line, source, record.relative_line);
    trace_.log("\n<> EXPR HEADER : %d\t%s\t%d\n", record.line, source, record.relative_line);
    gen_expression(root);
    nodes_.clear();
    show_registers();
}

void ModuleCompiler::handle(const ifile::LabelRecord& record) {
    show_topic(ifile::Tag::label);
    begin_code();
    selector_.define_label(Label{record.number});
    show_registers();
}

void ModuleCompiler::handle(const ifile::AsmRecord& record) {
    show_topic(ifile::Tag::assembly);
    lines_.use_text_section();
    keep_text(record.text);
    // Only the copy kept for a bad record is cut; the assembler gets the whole text.
    lines_.asm_text(format("%s\n", record.text));
    trace_.log("%s\n", record.text);
}

void ModuleCompiler::handle(const ifile::CommentRecord& record) {
    show_topic(ifile::Tag::comment);
    const std::string& text = keep_text(record.text);
    lines_.use_text_section();
    lines_.comment(text);
    trace_.log("%s", text);
}

// The text of an asm or comment record as a bad record after it shows it, and as a comment goes
// on: its first characters, and a newline.
const std::string& ModuleCompiler::keep_text(std::string_view text) {
    last_text_ = format("%s\n", text.substr(0, max_comment_length));
    return last_text_;
}

void ModuleCompiler::handle(const ifile::BadRecord&) {
    show_topic(0);
    trace_.show("\n\nBAD IFILE RECORD :\n<%d> \"%s\"\n", topic_counter_, last_text_);
}

void ModuleCompiler::handle(const ifile::EndOfFile&) {
    show_topic(ifile::Tag::IF_EOF);
    expect(symbols_.level() == 0);
    // Data declared after the last function is still waiting in lines_.
    write_lines({});
    at_end_ = true;
}

// The function is the symbol that was declared last.
void ModuleCompiler::begin_function(int line) {
    const std::span<Symbol* const> globals = symbols_.symbols_of_level();
    expect(!globals.empty() && globals.back()->stype.is_function());
    const Symbol& function = *globals.back();
    if (function.is_static_inline) {
        skip_function(function);
        return;
    }

    frame_ = new_frame(function, options_);
    function_start_line_ = line;
    diagnostics_.set_line(line);
    declarations_.open_scope();
    labels_.begin_function();
    // The look ahead starts right after the function's own record. A label is defined before the
    // branches back to it are read, so its mark has to come from here, and the symbol table needs
    // its list before the first parameter is declared.
    Reader::Preview preview = reader_.preview_function();
    for (const Label label : preview.backward_targets)
        labels_.label_entry(label).is_backward_target = true;
    symbols_.set_escaping_locals(std::move(preview.escaping_locals));
    selector_.begin_function();
    references_.remove_undefined_reference(function.name);

    if (!options_.quiet)
        console_.print("   %s   ==> %s\n", diagnostics_.source_name(), c_name(function));
    trace_.log("\n<> FUNCTION \"%s\" **********\n", c_name(function));
    lines_.use_text_section();
    debug_.begin_function(line);
    show_registers();
    // Holds the place of the prologue, whose lines end_function makes in a buffer of their own and
    // hands to write_lines.
    lines_.append({.kind = LineKind::prologue});
}

// The optimizer has put the body of a static inline function wherever it is called.
void ModuleCompiler::skip_function(const Symbol& function) {
    trace_.show(" SKIP INLINE FUNCTION: ==> %s", c_name(function));
    for (;;) {
        const ifile::Record record = reader_.next_record();
        expect(!std::holds_alternative<ifile::EndOfFile>(record));
        const auto* scope = std::get_if<ifile::ScopeRecord>(&record);
        if (scope && scope->kind == ScopeKind::EF)
            return;
        // The record's trees have to be passed over, or the next read would begin inside them. No
        // scope is opened here, so the level stays 0.
        reader_.skip_trees(record);
    }
}

void ModuleCompiler::end_function(int line) {
    const Symbol& function = *frame_.function;
    begin_epilogue(line - function_start_line_ + 1);
    if (frame_.size > max_frame_words) {
        console_.print(">> local frame of '%s' exceeds 32K\n", function.name);
        // compile does not catch this, so it leaves compile_module altogether. A frame of exactly
        // 32767 words still passes.
        throw Abort{};
    }
    if (frame_.is_interrupt && (frame_.has_stack_parameters || frame_.returns_structure))
        console_.print(">> warning - invalid use of interrupt function: %s\n", function.name);

    // Marked before the registers to save are asked for, so that the answer can take it into
    // account.
    if (options_.ada_marker)
        selector_.mark_used(Register::R0);
    const std::vector<SavedRegister> saved =
        frame_.is_boot_routine ? std::vector<SavedRegister>() : selector_.registers_to_save();
    // Prologue and epilogue are made from this one layout so that they agree, and only now, since
    // the body and the copying of a structure result can still change the frame size and the
    // registers used.
    const FrameLayout layout{frame_, saved};
    emit_epilogue(lines_, layout, options_);
    debug_.end_function(line, layout);
    LineBuffer prologue(options_);
    emit_prologue(prologue, layout, options_, labels_, pools_);
    write_lines({function.name, prologue.lines()});

    while (symbols_.level() > 0)
        declarations_.close_scope();
    frame_ = {};
    diagnostics_.set_line({});
}

void ModuleCompiler::begin_epilogue(int relative_line) {
    lines_.use_text_section();
    if (frame_.returns_structure) {
        // Code that runs off the end skips the copy; a branch to struct_return_label makes it and
        // then falls into the epilogue.
        selector_.branch(epilogue_label);
        selector_.define_label(struct_return_label);
        selector_.copy_struct_result(symbol_size(*frame_.function) / word_bits);
    }
    // The Ada marker and the debugger name the epilogue even if no code gets there.
    if (options_.ada_marker || options_.debug_restricted)
        labels_.label_entry(epilogue_label).kept = true;
    selector_.define_label(epilogue_label);
    // A kept label gets a reference of its own, so it has one even if no branch goes there.
    if (labels_.label_entry(epilogue_label).kept)
        labels_.add_reference(epilogue_label);
    debug_.epilogue_line(relative_line);
}

// The lines also hold the data declared since the last function, which goes out along with this
// one. Clearing them at the end keeps them from being written twice.
void ModuleCompiler::write_lines(const FunctionHead& head) {
    files_.show_in_temp_file(lines_.lines());
    post_pass(lines_.lines(), head, labels_, options_, out_);
    lines_.lines().clear();
}

// The body's locals wait for its first statement, which may let them share the parameters' words.
void ModuleCompiler::end_declarations() {
    declarations_.assign_local_registers();
    if (symbols_.level() == SymbolTable::body_level)
        body_locals_pending_ = true;
    else
        declarations_.assign_local_offsets();
    lines_.use_text_section();
}

void ModuleCompiler::place_body_locals() {
    // Tests and clears the flag at once, so the offsets are given out once however many records
    // call this.
    if (!std::exchange(body_locals_pending_, false))
        return;
    declarations_.assign_local_offsets();
    show_registers();
}

void ModuleCompiler::emit_cinit_records(Symbol& object) {
    InitializerWriter writer(object, cinit_records_, lines_, pools_, diagnostics_);
    // The null that ends the loop comes with the object's final size, so finish runs after that is
    // known.
    while (Node* value = reader_.read_initial_value(object)) {
        if (value->op == Op::SKIP) {
            writer.skip(static_cast<std::uint32_t>(value->value));
        } else {
            value = reduce_tree(value, nodes_);
            check_expression(*value);
            value = opt_tree(value, Use::value, nodes_, options_);
            trace_.print_tree(value);
            const Element element = writer.emit_init_value(*value);
            trace_.show("INITING %s[%d] @ %d : %d\n", object.name, element.index + 1,
                        element.position, element.size);
        }
        nodes_.clear();
    }
    writer.finish();
}

void ModuleCompiler::gen_expression(Node* root) {
    // Each step's name is shown before it runs, so a trace that breaks off ends with the step that
    // failed. The check sees the reduced tree, and the numbering has to wait for the optimized
    // one, whose shape the generator gets. Reducing and optimizing can each give a new root.
    trace_.show("REDUCE, ");
    root = reduce_tree(root, nodes_);
    check_statement(*root);
    trace_.show("OPT, ");
    root = opt_tree(root, Use::effect, nodes_, options_);
    trace_.show("SU, ");
    su_number(*root, options_);
    trace_.show("PRINT, ");
    trace_.print_tree(root);
    trace_.show("GEN CODE...");
    selector_.generate(*root, live_);
    trace_.show("DONE");
}

void ModuleCompiler::begin_code() {
    expect(symbols_.level() >= SymbolTable::body_level);
    place_body_locals();
    lines_.use_text_section();
}

void ModuleCompiler::show_topic(auto kind) {
    trace_.show("\n<%d> Topic = %d", topic_counter_++, kind);
}

void ModuleCompiler::show_registers() {
    // If the optimizer has not told which registers are live, the general registers are taken to
    // be.
    if (options_.register_trace || options_.trace)
        dump_register_status(lines_, selector_.contents(), selector_.variable_registers(),
                             live_.value_or(regs::general));
}

} // namespace

bool compile_module(ifile::Reader& input, Files& files, const Options& options, Arguments arguments,
                    Console& console) {
    // Each call builds a compiler of its own, so no symbol, label or constant passes from one
    // module to the next. False means that the module had an error or was given up.
    return ModuleCompiler(input, files, options, console).compile(arguments);
}

} // namespace kavrin::codegen
