#include "shell/cc/linker_words.h"

#include "common/host/path_names.h"
#include "common/host/text.h"

#include <span>

namespace kavrin::shell::cc {
namespace {

// How a kvbind option finds its operand.
enum class Operand : std::uint8_t {
    none,
    attached_or_next, // "-ofile" or "-o file"
    next,             // always the next word, as the values of -f and -stack
};

// The options that name a file or a value, by first letter: letters in either case, except l
// (a library) and L (a directory).
struct OperandRule {
    char letter;
    Operand operand;
};

constexpr OperandRule operand_rules[] = {
    {'e', Operand::attached_or_next}, {'i', Operand::attached_or_next},
    {'L', Operand::attached_or_next}, {'l', Operand::attached_or_next},
    {'m', Operand::attached_or_next}, {'o', Operand::attached_or_next},
    {'u', Operand::attached_or_next}, {'f', Operand::next},
};

// One letter that does nothing but switch something on.
constexpr std::string_view switch_letters = "hknsx";

Operand operand_of(std::string_view option) {
    if (option.empty() ||
        (option.size() == 1 && switch_letters.find(to_lower(option[0])) != std::string_view::npos))
        return Operand::none;
    if (option == "heap" || option == "HEAP" || option == "stack" || option == "STACK")
        return Operand::next;
    const char first = option[0];
    const char letter = first == 'L' || first == 'l' ? first : to_lower(first);
    if (letter == 'v')
        return option.size() > 1 && to_lower(option[1]) == 's' ? Operand::next : Operand::none;
    for (const OperandRule& rule : operand_rules)
        if (rule.letter == letter)
            return rule.operand;
    return Operand::none;
}

class WordReader {
public:
    explicit WordReader(const Words& words) : words_(words) {}

    std::optional<std::string> next() {
        if (words_.empty())
            return std::nullopt;
        std::string word = words_.front();
        words_ = words_.subspan(1);
        return word;
    }

private:
    std::span<const std::string> words_;
};

} // namespace

LinkerFiles read_linker_words(const Words& words) {
    LinkerFiles files;
    WordReader reader(words);
    while (const std::optional<std::string> word = reader.next()) {
        if (!word->starts_with('-')) {
            files.inputs.push_back(add_default_extension(*word, ".obj"));
            continue;
        }
        const std::string_view option = std::string_view(*word).substr(1);
        const Operand operand = operand_of(option);
        if (operand == Operand::none)
            continue;
        const std::optional<std::string> name =
            operand == Operand::attached_or_next && option.size() > 1
                ? std::string(option.substr(1))
                : reader.next();
        if (!name)
            break;
        const char letter = to_lower(option[0]);
        if (letter == 'o')
            files.executable = *name;
        else if (letter == 'm')
            files.map = *name;
    }
    return files;
}

} // namespace kavrin::shell::cc
