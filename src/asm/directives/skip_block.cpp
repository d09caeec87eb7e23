#include "asm/directives/skip_block.h"

#include "asm/labels.h"

namespace kavrin::assembler {
namespace {

constexpr bool seeks_endloop(SkipTo goal) {
    return goal == SkipTo::endloop || goal == SkipTo::endloop_keeping_loop;
}

constexpr Message missing_directive(SkipTo goal) {
    if (goal == SkipTo::endm)
        return Message::missing_endm;
    return seeks_endloop(goal) ? Message::missing_endloop : Message::missing_endif;
}

class Skipper {
public:
    Skipper(Pass& pass, SkipTo goal)
        : pass_(pass), goals_{goal}, stays_in_file_(seeks_endloop(goal)) {}

    std::optional<Role> run(bool list_lines) {
        while (!at_limit()) {
            pass_.finish_statement();
            if (!pass_.read_source_line())
                break;
            const Role role = pass_.find_operation(pass_.scanner.read_opcode_field()).role();
            if (role == Role::end)
                pass_.ended = true;
            else if (reaches_goal(role))
                goals_.pop_back();
            if (goals_.empty())
                return role;
            pass_.statement.listed = !list_lines;
        }
        pass_.report(missing_directive(goals_.back()));
        if (pass_.input.in_macro())
            pass_.blocks.abandon_from_macro_depth(pass_.input.macro_depth());
        return std::nullopt;
    }

private:
    bool at_limit() const {
        return pass_.ended ||
               (pass_.input.exhausted() && (stays_in_file_ || pass_.input.in_macro()));
    }

    // A nested block brings a goal of its own, which has to be reached first.
    bool reaches_goal(Role role) {
        const SkipTo goal = goals_.back();
        switch (role) {
        case Role::if_:
            open_block(pass_, Block::Kind::conditional);
            goals_.push_back(SkipTo::endif);
            return false;
        case Role::loop:
            open_block(pass_, Block::Kind::loop);
            goals_.push_back(SkipTo::endloop);
            return false;
        case Role::macro: goals_.push_back(SkipTo::endm); return false;
        case Role::elseif:
        case Role::else_: begin_branch(pass_, role); return goal == SkipTo::next_branch;
        case Role::endif:
            close_block(pass_, Block::Kind::conditional);
            return goal == SkipTo::next_branch || goal == SkipTo::endif;
        case Role::endloop:
            if (goal != SkipTo::endloop_keeping_loop)
                close_block(pass_, Block::Kind::loop);
            return seeks_endloop(goal);
        case Role::endm:
            if (goal != SkipTo::endm && !(pass_.input.in_macro() && pass_.input.exhausted()))
                pass_.report(Message::unexpected_endm);
            return goal == SkipTo::endm;
        default: return false;
        }
    }

    Pass& pass_;
    std::vector<SkipTo> goals_;
    bool stays_in_file_;
};

} // namespace

std::optional<Role> skip_block(Pass& pass, SkipTo goal, bool list_lines) {
    take_label(pass);
    return Skipper(pass, goal).run(list_lines);
}

void open_block(Pass& pass, Block::Kind kind) {
    if (!pass.blocks.push({.kind = kind, .macro_depth = pass.input.macro_depth()}))
        pass.report(Message::block_nesting_exceeded);
}

void close_block(Pass& pass, Block::Kind kind) {
    if (!pass.blocks.pop(kind))
        pass.report(kind == Block::Kind::loop ? Message::unexpected_endloop
                                              : Message::unexpected_endif);
}

bool begin_branch(Pass& pass, Role branch) {
    Block* block = pass.blocks.innermost(Block::Kind::conditional);
    if (!block || block->else_seen) {
        pass.report(Message::else_without_if);
        return false;
    }
    block->else_seen = branch == Role::else_;
    return true;
}

} // namespace kavrin::assembler
