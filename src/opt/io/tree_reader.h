// Builds trees from the node entries of the input, and simplifies each node as it is completed.
//
// The phases rely on the shapes that the front end makes (a CASE has a constant and a label, only
// an object is assigned to, no branch stands inside an expression), so those are checked here.
#pragma once

#include "common/ifile/reader.h"
#include "opt/io/scopes.h"
#include "opt/ir/function.h"

#include <unordered_map>

namespace kavrin::opt {

class LiftedCommas;

// Ends the run because the input makes no sense.
[[noreturn]] void reject_input(std::string_view reason);

class TreeReader {
public:
    TreeReader(ifile::Reader& in, const Scopes& scopes, Function& fn)
        : in_(in), scopes_(scopes), fn_(fn) {}

    Node* read_statement();

    // A value or a SKIP, whose first entry has been read.
    Node* read_initializer(const ifile::NodeEntry& entry);

    Node* define_label(int number);

    // The place in a tree that an entry fills.
    enum class Role : std::uint8_t;

private:
    Node* read_tree(const ifile::NodeEntry& entry, Role role);
    Node* read_subtree(const ifile::NodeEntry& entry, Role role, LiftedCommas& commas);
    Node* make_node(const ifile::NodeEntry& entry);
    Node* rewrite_on_entry(Node* node);
    Label* label(int number);

    ifile::Reader& in_;
    const Scopes& scopes_;
    Function& fn_;
    std::unordered_map<int, Label*> labels_;
    std::unordered_set<int> defined_labels_;
};

} // namespace kavrin::opt
