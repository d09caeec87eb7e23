// What the operation field of a statement can name, in either case. Macros are kept apart: they
// last for one pass only, and hide what is here.
#pragma once

#include "asm/directives/table.h"
#include "asm/isa/mnemonics.h"
#include "asm/source/macro_table.h"

namespace kavrin::assembler {

// At most one is set.
struct Operation {
    const Mnemonic* mnemonic = nullptr;
    const Directive* directive = nullptr;
    Macro* macro = nullptr;

    Role role() const { return directive ? directive->role : Role::other; }
};

class OperationTable {
public:
    OperationTable() {
        for (const Mnemonic& mnemonic : mnemonics_)
            operations_[mnemonic.name].mnemonic = &mnemonic;
        for (const Directive& directive : directive_table())
            for (const std::string_view name : split(directive.names, " "))
                operations_[name].directive = &directive;
    }

    Operation find(std::string_view name) const {
        const Operation* operation = operations_.find(name);
        return operation ? *operation : Operation{};
    }

private:
    std::vector<Mnemonic> mnemonics_ = make_mnemonics();
    NameMap<Operation> operations_{LetterCase::folded};
};

} // namespace kavrin::assembler
