// Procedure integration. The body of an inline function is saved as it was read, and a later call
// is replaced by a copy of it with variables and labels of its own:
//
//     y = sq(3) + 1;   ->   _sq_1_x = 3; R$1 = _sq_1_x * _sq_1_x; goto X; X: y = R$1 + 1;
#pragma once

#include "opt/ir/function.h"

#include <deque>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kavrin::opt {

struct Procedure {
    std::string_view name;
    std::vector<Symbol*> symbols; // as declared, so the parameters come first
    std::vector<Node*> body;
    std::deque<Label> labels;
    Type return_type = void_type; // void if it never returns a value
    bool local_address_taken = false;
    int integrations = 0; // so far; it tells the copies of a variable apart
};

// The inline functions met so far. They outlive the functions they were read as.
class ProcedureTable {
public:
    explicit ProcedureTable(Zone& global_zone) : zone_(global_zone) {}

    // Saves a function that has just been read, or tells the user that it cannot be integrated.
    void record_integrable(const Function& fn);

    Procedure* proc_lookup(std::string_view c_name);

private:
    Zone& zone_;
    std::unordered_map<std::string_view, Procedure> procedures_;
};

// What a call is wanted for.
struct CallUse {
    enum class Kind : std::uint8_t { condition, value, effect };

    Kind kind;
    Label* if_true = nullptr; // of a condition
    Label* if_false = nullptr;
};

struct Integration {
    std::vector<Node*> statements; // to run ahead of the call's own; they are not yet sequenced
    Node* result;                  // stands for the call's value, if that is wanted
};

// Nothing if the callee is no inline function or does not agree with the call. As a condition, the
// statements themselves branch to the targets. `site` holds the call.
std::optional<Integration> integrate_call(Function& fn, ProcedureTable& procedures, Node* call,
                                          CallUse use, const Stmt& site);

} // namespace kavrin::opt
