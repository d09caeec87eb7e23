// The values that copy propagation knows variables to hold, at one point of its walk.
//
// Every assignment gives its variable a new version, and every read is stamped with the version it
// saw. After x = e, a read of x may be replaced by e as long as x keeps that version and no stamp
// in e is out of date. Versions are numbered by one rising counter, so a whole class of variables
// is forgotten at once by noting the counter: whatever is older no longer counts.
#pragma once

#include "opt/flow/addresses.h"
#include "opt/ir/function.h"

#include <vector>

namespace kavrin::opt {

inline constexpr int no_version = 0;

// Whether evaluating the tree later gives the same, if its variables have not changed and memory
// has not been written.
bool is_repeatable(const Node* tree);

// Whether the tree loads through a pointer something that a store or a call could change.
bool reads_changing_memory(const Node* tree);

class AvailableValues {
public:
    // A value that a variable was given, and the other variables that were given it on the way.
    struct Assignment {
        const Node* value = nullptr;
        std::vector<const Node*> fellows; // the y and z of x = y = z = value
    };

    explicit AvailableValues(AddressesTaken addresses) : addresses_(std::move(addresses)) {}

    // Stamps a NAME that is read.
    void read(Node* name);

    // Stamps a NAME whose variable gets a new value, whole or in part.
    void assign(Node* name);

    // The trees of these two must be stamped, and must not be changed afterwards.
    void record_assignment(const Symbol* variable, Assignment assignment);
    void record_store(const Node* object, const Node* value);

    // What may stand for a read of the variable, or null.
    const Node* value_of(const Node* name) const;

    // What may stand for a load through a pointer, or null.
    const Node* stored_value(const Node* object) const;

    // Forgets what is put in doubt by a store to the object, by a call, and by a join of paths.
    void kill_by_store(const Node* object);
    void kill_by_call(const Node* call);
    void kill_all();

private:
    struct Variable {
        int version = no_version;
        Assignment assignment; // of that version
        bool value_reads_memory = false;
    };

    int current_version(const Symbol* variable) const;
    bool has_changed(const Node* tree) const;
    bool may_be_loaded(const Symbol* variable) const;
    void kill_variable(const Symbol* variable);
    void kill_loads();

    AddressesTaken addresses_;
    SymbolMap<Variable> variables_;
    int last_version_ = no_version;

    // The last version handed out before each kind of kill.
    int all_killed_ = no_version;
    int statics_killed_ = no_version;
    int aliased_killed_ = no_version;
    int loads_killed_ = no_version;

    // The last store through a pointer, while nothing can have overwritten it.
    const Node* stored_object_ = nullptr;
    const Node* stored_value_ = nullptr;
};

} // namespace kavrin::opt
