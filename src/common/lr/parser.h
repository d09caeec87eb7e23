// The LALR(1) driver. A language derives from it and supplies tokens and rule actions; all state is
// in the object, so an action may run another parser (one command file naming another).
//
// After a syntax error states are popped until one shifts `error`, then tokens are dropped until
// one fits. No further error is reported before three tokens have been shifted.
#pragma once

#include "common/host/text_output.h"
#include "common/lr/tables.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kavrin::lr {

template <class Value>
class Parser {
public:
    // Every step is printed on `trace`, if there is one.
    Parser(const Tables& tables, std::size_t max_depth, TextOutput* trace,
           ErrorStates error_states = ErrorStates::reduce_first)
        : tables_(tables), trace_(trace), error_states_(error_states), states_(max_depth),
          values_(max_depth) {}
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
    virtual ~Parser() = default;

    // False when the parse was given up.
    bool parse() {
        for (bool going = push(0, Value()); going;) {
            const Action action = next_action();
            switch (action.kind) {
            case Action::Kind::shift: going = shift(action.number); break;
            case Action::Kind::reduce: going = reduce(action.number); break;
            case Action::Kind::error: going = recover(); break;
            case Action::Kind::accept: return true;
            }
        }
        return false;
    }

protected:
    // The code of the next token; 0 or less at the end of the input.
    virtual int next_token(Value& value) = 0;

    // The value of a rule's left side. By convention that of its first symbol, if it has no action.
    virtual Value run_rule_action(int rule, std::span<Value> right_side) = 0;

    // Hears "syntax error" or "yacc stack overflow".
    virtual void parse_error(std::string_view message) = 0;

    // For the trace.
    virtual std::string_view token_name(int token) const = 0;

    void set_trace(TextOutput* trace) { trace_ = trace; }

    // For actions that take recovery into their own hands.
    std::optional<int> lookahead() const { return lookahead_; }
    void drop_lookahead() { lookahead_.reset(); }
    void end_recovery() { quiet_shifts_ = 0; }

private:
    static constexpr int shifts_to_recover = 3;

    Action next_action() {
        const int state = top_state();
        if (!tables_.needs_lookahead(state))
            return tables_.default_action(state);
        if (!lookahead_) {
            lookahead_ = std::max(next_token(lookahead_value_), end_of_input);
            if (trace_)
                trace_->print("Received token %s\n", lookahead_name());
        }
        return tables_.action(state, *lookahead_, error_states_);
    }

    int top_state() const { return states_[depth_ - 1]; }

    bool push(int state, Value&& value) {
        if (trace_)
            trace_state(state);
        if (depth_ == states_.size()) {
            parse_error("yacc stack overflow");
            return false;
        }
        states_[depth_] = state;
        values_[depth_++] = std::move(value);
        return true;
    }

    bool shift(int state) {
        drop_lookahead();
        quiet_shifts_ = std::max(quiet_shifts_ - 1, 0);
        return push(state, std::move(lookahead_value_));
    }

    bool reduce(int rule) {
        if (trace_)
            trace_reduction(rule);
        const std::size_t length = tables_.length_of(rule);
        Value value = run_rule_action(rule, std::span(values_).subspan(depth_ - length, length));
        depth_ -= length;
        return push(tables_.state_after_reduction(top_state(), rule), std::move(value));
    }

    bool recover() {
        if (quiet_shifts_ == shifts_to_recover)
            return discard_lookahead();
        if (quiet_shifts_ == 0)
            parse_error("syntax error");
        quiet_shifts_ = shifts_to_recover;
        for (; depth_ > 0; --depth_) {
            if (const std::optional<int> state = tables_.shift_error(top_state()))
                return push(*state, Value());
            if (trace_ && depth_ > 1)
                trace_->print("Error recovery pops state %d, uncovers state %d\n", top_state(),
                              states_[depth_ - 2]);
        }
        return false;
    }

    bool discard_lookahead() {
        if (trace_)
            trace_->print("Error recovery discards token %s\n", lookahead_name());
        if (lookahead_ == end_of_input)
            return false;
        drop_lookahead();
        return true;
    }

    [[gnu::cold]] void trace_state(int state) {
        trace_->print("State %d, token %s\n", state, lookahead_name());
    }

    [[gnu::cold]] void trace_reduction(int rule) {
        trace_->print("Reduce by (%d) \"%s\"\n", rule, tables_.text_of(rule));
    }

    std::string_view lookahead_name() const {
        if (!lookahead_)
            return "-none-";
        return *lookahead_ == end_of_input ? "end-of-file" : token_name(*lookahead_);
    }

    const Tables& tables_;
    TextOutput* trace_;
    ErrorStates error_states_;
    std::vector<int> states_;
    std::vector<Value> values_;
    std::size_t depth_ = 0; // how many of both are on the stack
    std::optional<int> lookahead_;
    Value lookahead_value_{};
    int quiet_shifts_ = 0;
};

} // namespace kavrin::lr
