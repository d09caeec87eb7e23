/*
 * Parses the command line, loads the program and steps a Processor until it idles, faults or
 * spends its cycles. run() sets the order and turns a bad command line, an unreadable file or a
 * failed load into a failure status. simulate() gives the Timer a chance to interrupt before each
 * step and checks the budget on both sides of it. A Fault raised while stepping is caught there,
 * where the processor still exists to tell the address. Success means that the program idled with
 * R0 at zero.
 */
#include "sim/driver.h"

#include "common/host/byte_order.h"
#include "common/host/files.h"
#include "common/host/text.h"
#include "sim/loader.h"
#include "sim/processor.h"

#include <cerrno>
#include <charconv>
#include <limits>

namespace kavrin::sim {
namespace {

constexpr const char* usage = "usage: kvsim [-t] [-cCYCLES] [-pPATTERN] [-mb] program.out\n";
constexpr int hexadecimal = 16;

struct Options {
    std::string file;
    bool traces = false;
    std::uint64_t cycle_budget = 500'000'000;
    Poison poison;
    Convention convention;
};

// Up to ten hexadecimal digits; nothing, and a message, for anything else.
std::optional<std::uint64_t> poison_pattern(std::string_view option, Console& console) {
    constexpr std::size_t most_digits = 10;
    const std::string_view digits = option.substr(2);
    // The leading digits must make up the whole word, so a stray character anywhere in it is
    // refused. Ten digits are 40 bits, which keeps the shifts below from losing any.
    if (digits.empty() || digits.size() > most_digits ||
        leading_digits(digits, hexadecimal).size() != digits.size()) {
        console.print("%s: the pattern is not a hexadecimal number of at most %d digits\n", option,
                      most_digits);
        return std::nullopt;
    }
    std::uint64_t pattern = 0;
    // Each digit moves the earlier ones up by four bits: for -p5A the pattern is 0x5, then 0x5A.
    for (const char digit : digits)
        pattern = pattern << 4 | static_cast<std::uint64_t>(digit_value(digit));
    return pattern;
}

// Decimal digits, as many as the budget holds; nothing, and a message, for anything else.
std::optional<std::uint64_t> cycle_count(std::string_view option, Console& console) {
    const std::string_view digits = option.substr(2);
    std::uint64_t count = 0;
    // from_chars stops at the first character that is no digit, so 12x parses as 12 and is caught
    // by comparing end. An empty count or one with a minus sign comes back as an error.
    const auto [end, error] = std::from_chars(digits.begin(), digits.end(), count);
    if (error == std::errc::result_out_of_range) {
        console.print("%s: the cycle count is larger than %u\n", option,
                      std::numeric_limits<std::uint64_t>::max());
    } else if (error != std::errc() || end != digits.end()) {
        console.print("%s: the cycle count is not a decimal number\n", option);
    } else {
        return count;
    }
    return std::nullopt;
}

// Nothing, after a message, for a word that it does not know; the usage follows.
std::optional<Options> parse_options(Arguments words, Console& console) {
    Options options;
    for (const std::string& word : words) {
        if (word == "-t") {
            options.traces = true;
        } else if (word == "-mb") {
            options.convention.keeps_data_page = false;
        } else if (word.starts_with("-c")) {
            const std::optional<std::uint64_t> count = cycle_count(word, console);
            if (!count)
                return std::nullopt;
            options.cycle_budget = *count;
        } else if (word.starts_with("-p")) {
            const std::optional<std::uint64_t> pattern = poison_pattern(word, console);
            if (!pattern)
                return std::nullopt;
            // Replaces the default pattern whole: a short one such as 5A leaves the upper bits
            // zero.
            options.poison.pattern = *pattern;
        } else if (word.starts_with('-')) {
            console.print("%s: unknown option\n", word);
            return std::nullopt;
        } else if (!options.file.empty()) {
            console.print("%s: a second program; kvsim runs one\n", word);
            return std::nullopt;
        } else {
            options.file = word;
        }
    }
    // Nothing is printed here, so a missing program shows the usage alone.
    if (options.file.empty())
        return std::nullopt;
    return options;
}

// Interrupts come at uneven intervals, so as to hit every instruction of a loop in time.
class Timer {
public:
    explicit Timer(const LoadedProgram& program) {
        for (const auto& [address, name] : program.symbols)
            if (name == "_c_int01")
                handler_ = address;
    }

    void tick(Processor& processor) {
        // The countdown moves only while there is a handler and interrupts are enabled. When
        // interrupt() declines, the count stays at or below zero and the next such tick tries
        // again. The first interrupt sets it to 1 % 37 + 2 = 3, the 36th to 38 and the 37th to 2,
        // so it restarts between 2 and 38.
        if (handler_ && processor.registers().flag(status::interrupts_enabled) &&
            --countdown_ <= 0 && processor.interrupt(*handler_))
            countdown_ = ++taken_ % longest_interval + 2;
    }

private:
    static constexpr int longest_interval = 37;

    std::optional<std::uint32_t> handler_;
    int countdown_ = 0;
    int taken_ = 0;
};

void traced_step(Processor& processor, LoadedProgram& program, Console& console) {
    const Registers before = processor.registers();
    // Goes out before the step, so an instruction that faults has been shown already.
    console.print("%08x %08x %-20s", processor.pc(), program.memory.read(processor.pc()),
                  program.describe(processor.pc()));
    processor.step();
    for (const target::RegisterInfo& reg : target::register_table)
        if (const std::uint64_t value = processor.registers().extended(reg.hardware_code);
            value != before.extended(reg.hardware_code))
            console.print(" %s=%x", reg.name, value);
    console.write('\n');
}

void report(const Fault& fault, std::uint32_t pc, LoadedProgram& program, Console& console) {
    console.print("fault at %08x (%s)", pc, program.describe(pc));
    try {
        console.print(", word %08x", program.memory.read(pc));
    } catch (const Fault&) {
        // The fault was the fetch itself.
    }
    console.print(": %s\n", fault.reason);
}

int simulate(LoadedProgram& program, const Options& options, Console& console) {
    // Lives outside the try block so that the handler can still ask it for pc().
    Processor processor(program.memory, program.entry, options.convention);
    Timer timer(program);
    try {
        // A program ends under a budget of N cycles when it takes N at most. Every instruction
        // takes one at least, so none starts once the budget is spent.
        while (!processor.is_idle()) {
            if (processor.cycles() >= options.cycle_budget)
                throw Fault{"out of cycles"};
            timer.tick(processor);
            if (options.traces)
                traced_step(processor, program, console);
            else
                processor.step();
            // With a budget of 10, an instruction that ends at cycle 10 and idles passes, while
            // one that runs from 9 to 11 stops here even if it idles.
            if (processor.cycles() > options.cycle_budget)
                throw Fault{"out of cycles"};
        }
    } catch (const Fault& fault) {
        report(fault, processor.pc(), program, console);
        return exit_failure;
    }
    const std::uint32_t result = processor.registers().get(target::Register::R0);
    console.print("result %d cycles %d words %u\n", static_cast<std::int32_t>(result),
                  processor.cycles(), program.text_size);
    // Only zero counts as success; any other R0 is printed as a signed number and fails the run.
    return result == 0 ? exit_success : exit_failure;
}

} // namespace

int run(Arguments arguments, Console& console) {
    // The first argument is skipped as the name of the command, so there must be at least one.
    const std::optional<Options> options = parse_options(arguments.subspan(1), console);
    if (!options) {
        console.write(usage);
        return exit_failure;
    }
    const std::optional<std::string> file = read_file(options->file);
    if (!file) {
        // errno has to be read before another library call can overwrite it.
        console.print("cannot read %s: %s\n", options->file, host_reason(errno));
        return exit_failure;
    }
    try {
        LoadedProgram program = load(*file, options->poison);
        return simulate(program, *options, console);
    } catch (const DamagedInput&) {
        console.print("%s is not an executable\n", options->file);
    } catch (const Fault& fault) {
        console.print("cannot load %s: %s\n", options->file, fault.reason);
    }
    return exit_failure;
}

} // namespace kavrin::sim
