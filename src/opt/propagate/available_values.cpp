#include "opt/propagate/available_values.h"

#include <algorithm>

namespace kavrin::opt {
namespace {

using enum Op;

// Whether the predicate holds for a node that is evaluated. That leaves out the name of a member,
// and the object of which only the address is taken.
template <class Predicate>
bool any_evaluated(const Node* tree, const Predicate& holds) {
    for (; tree; tree = tree->left) {
        if (tree->is(UAND) && is_access(skip_members(tree->left)->op)) {
            tree = skip_members(tree->left);
            continue;
        }
        if (holds(tree) || (!is_access(tree->op) && any_evaluated(tree->right, holds)))
            return true;
    }
    return false;
}

} // namespace

bool is_repeatable(const Node* tree) {
    return !any_evaluated(tree, [](const Node* node) {
        return !is_pure(node->op) || (is_access(node->op) && node->is_volatile()) ||
               (node->is(NAME) && node->symbol->is_volatile());
    });
}

bool reads_changing_memory(const Node* tree) {
    return any_evaluated(
        tree, [](const Node* node) { return is_indirection(node->op) && !reads_unchanging(node); });
}

int AvailableValues::current_version(const Symbol* variable) const {
    const auto found = variables_.find(variable);
    if (found == variables_.end())
        return no_version;
    int killed = all_killed_;
    if (!is_unchanging(*variable)) {
        if (variable->aliased)
            killed = std::max(killed, aliased_killed_);
        if (variable->is_static_storage())
            killed = std::max(killed, statics_killed_);
    }
    return found->second.version > killed ? found->second.version : no_version;
}

// An incoming parameter gets no version, so that its copy is never replaced by it.
void AvailableValues::read(Node* name) {
    const Symbol* variable = name->symbol;
    name->version = no_version;
    if (variable->is_volatile() || !(variable->is_auto() || variable->is_static_storage()))
        return;
    if (current_version(variable) == no_version)
        variables_[variable] = {.version = ++last_version_, .assignment = {}};
    name->version = variables_[variable].version;
}

void AvailableValues::assign(Node* name) {
    kill_variable(name->symbol);
    read(name);
}

// g = *p + 1 may have overwritten what its own value was made from.
void AvailableValues::record_assignment(const Symbol* variable, Assignment assignment) {
    const bool reads_memory = reads_changing_memory(assignment.value);
    const auto is_loadable = [&](const Node* name) { return may_be_loaded(name->symbol); };
    if (reads_memory &&
        (may_be_loaded(variable) ||
         std::any_of(assignment.fellows.begin(), assignment.fellows.end(), is_loadable)))
        return;
    Variable& entry = variables_[variable];
    entry.value_reads_memory = reads_memory;
    entry.assignment = std::move(assignment);
}

void AvailableValues::record_store(const Node* object, const Node* value) {
    stored_object_ = object;
    stored_value_ = value;
}

bool AvailableValues::has_changed(const Node* tree) const {
    return any_evaluated(tree, [&](const Node* node) {
        return node->is(NAME) &&
               (node->version == no_version || node->version != current_version(node->symbol));
    });
}

const Node* AvailableValues::value_of(const Node* name) const {
    const int version = current_version(name->symbol);
    if (version == no_version)
        return nullptr;
    const Variable& entry = variables_.at(name->symbol);
    const Assignment& assignment = entry.assignment;
    if (!assignment.value || (entry.value_reads_memory && version <= loads_killed_))
        return nullptr;
    if (!has_changed(assignment.value))
        return assignment.value;
    const auto fellow = std::find_if(
        assignment.fellows.rbegin(), assignment.fellows.rend(), [&](const Node* other) {
            return other->type == name->type && other->symbol != name->symbol &&
                   !has_changed(other);
        });
    return fellow == assignment.fellows.rend() ? nullptr : *fellow;
}

const Node* AvailableValues::stored_value(const Node* object) const {
    const bool is_known = stored_object_ && trees_equal(object, stored_object_) &&
                          !has_changed(stored_object_) && !has_changed(stored_value_);
    return is_known ? stored_value_ : nullptr;
}

void AvailableValues::kill_loads() {
    loads_killed_ = last_version_;
    stored_object_ = nullptr;
}

// A load may see a variable that is not aliased, too: s.t[i] is made from &s.
bool AvailableValues::may_be_loaded(const Symbol* variable) const {
    return variable->aliased || !(variable->is_static_storage() || addresses_.is_private(variable));
}

void AvailableValues::kill_variable(const Symbol* variable) {
    if (!variable)
        return;
    variables_.erase(variable);
    if (may_be_loaded(variable))
        kill_loads();
}

void AvailableValues::kill_by_store(const Node* object) {
    object = skip_members(object);
    if (object->is(NAME))
        return kill_variable(object->symbol);
    kill_loads();
    aliased_killed_ = last_version_;
    if (is_indirection(object->op))
        kill_variable(pointed_variable(object->left));
}

void AvailableValues::kill_by_call(const Node* call) {
    kill_loads();
    aliased_killed_ = statics_killed_ = last_version_;
    for (const Node* argument : call_arguments(call))
        kill_variable(pointed_variable(argument));
}

void AvailableValues::kill_all() {
    kill_loads();
    all_killed_ = last_version_;
}

} // namespace kavrin::opt
