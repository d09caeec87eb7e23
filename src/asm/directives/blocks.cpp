// Conditional and repeated assembly. A false branch is skipped. A loop's body is skipped once, to
// see that it ends and to list it as it is written; then the input goes back for each repetition.

#include "asm/directives/handlers.h"
#include "asm/directives/skip_block.h"
#include "asm/limits.h"

namespace kavrin::assembler {
namespace {

bool lists_conditionals(const Pass& pass) {
    return pass.listing.settings.conditionals || pass.listing.settings.list_all;
}

// A line marked as listed is not listed again, so this hides it when conditionals are not shown. A
// mark already set is kept.
void mark_conditional_line(Pass& pass) {
    pass.statement.listed |= !lists_conditionals(pass);
}

bool condition_holds(Pass& pass) {
    pass.scanner.next();
    return pass.evaluator.evaluate_size().bits != 0;
}

std::optional<Role> skip_branches(Pass& pass, SkipTo goal) {
    const std::optional<Role> reached = skip_block(pass, goal, lists_conditionals(pass));
    mark_conditional_line(pass);
    return reached;
}

// The branch before this one was assembled, so no other is.
void leave_taken_branch(Pass& pass, Role next_branch) {
    // Coming upon .elseif or .else as a statement means that the branch above it was assembled;
    // untaken branches are passed over inside skip_branches.
    mark_conditional_line(pass);
    if (begin_branch(pass, next_branch))
        skip_branches(pass, SkipTo::endif);
}

std::uint32_t read_repetitions(Pass& pass) {
    pass.scanner.next();
    if (pass.scanner.at_end())
        return default_loop_count;
    // A negative count becomes 0, so the body is skipped and not repeated.
    return std::max(pass.evaluator.evaluate_size().signed_bits(), 0);
}

} // namespace

void if_directive(Pass& pass) {
    open_block(pass, Block::Kind::conditional);
    mark_conditional_line(pass);
    // Each turn tests one condition. After a false one, the skip stops at the next branch: an
    // .elseif has its own condition tested, while an .else or the end returns, and assembly goes
    // on from there.
    while (!condition_holds(pass))
        if (skip_branches(pass, SkipTo::next_branch) != Role::elseif)
            return;
}

void elseif_directive(Pass& pass) {
    leave_taken_branch(pass, Role::elseif);
}

void else_directive(Pass& pass) {
    leave_taken_branch(pass, Role::else_);
}

void endif_directive(Pass& pass) {
    mark_conditional_line(pass);
    close_block(pass, Block::Kind::conditional);
}

// .loop [count]
void loop_directive(Pass& pass) {
    const std::uint32_t repetitions = read_repetitions(pass);
    // Taken before skip_block moves the input, since this is where each repetition starts.
    const InputStack::Mark body = pass.input.mark();
    const std::size_t outer_depth = pass.blocks.depth();
    // Inside a running loop the body is not listed, or it would appear again with each outer
    // repetition.
    const bool list_body = pass.blocks.running_loops() == 0;

    open_block(pass, Block::Kind::loop);
    // With repetitions to come, the block stays open for endloop_directive to count down.
    const SkipTo goal = repetitions > 0 ? SkipTo::endloop_keeping_loop : SkipTo::endloop;
    if (!skip_block(pass, goal, list_body)) {
        if (pass.input.copy_depth() > 0)
            pass.blocks.abandon_above(outer_depth);
        return;
    }
    pass.statement.listed = !list_body;

    Block* loop = pass.blocks.innermost(Block::Kind::loop);
    if (repetitions > 0 && loop && pass.blocks.depth() == outer_depth + 1) {
        loop->body = body;
        loop->repetitions = repetitions;
        pass.input.rewind(body);
    }
}

// .break [condition]
void break_directive(Pass& pass) {
    pass.scanner.next();
    const Value condition = pass.scanner.at_end() ? Value::of(1) : pass.evaluator.evaluate_size();
    if (pass.blocks.running_loops() == 0)
        return pass.report(Message::break_outside_loop);
    // An undefined condition does not count as false, even with a value of 0: it leaves the loop.
    if (condition.bits == 0 && condition.defined)
        return;
    skip_block(pass, SkipTo::endloop, false);
    pass.statement.listed = true;
}

void endloop_directive(Pass& pass) {
    Block* loop = pass.blocks.innermost(Block::Kind::loop);
    // The .endloop must stand in the same input as the body, or rewinding would go astray.
    if (!loop || !pass.input.contains(loop->body))
        return pass.report(Message::unexpected_endloop);
    pass.statement.listed = true;
    // The count includes the repetition just finished. With `.loop 3` it goes to 2 and 1,
    // rewinding each time, then to 0, which closes the loop after three runs.
    if (--loop->repetitions > 0)
        pass.input.rewind(loop->body);
    else
        pass.blocks.pop(Block::Kind::loop);
}

} // namespace kavrin::assembler
