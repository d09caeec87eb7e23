// printf-style formatting that is type-safe and knows nothing of the locale.
//
//     format("%-8s %08x", name, address)
//
// The compiler checks a literal format against its arguments. %s takes any kind of string; %u, %x,
// %X, %o and %c take an integer of any width or an enumerator, and so does %d, except a 32-bit
// unsigned one, which it would show from 2^31 up as negative (a length modifier such as "l" is
// allowed and ignored); %e, %f and %g take a floating value. Flags, width and precision, '*'
// included, mean what they mean to printf.
#pragma once

#include "common/host/text.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace kavrin {

// One argument with its type erased.
struct FormatArgument {
    enum class Kind : std::uint8_t { integer, floating, text };

    template <class T>
    static constexpr Kind kind_of = std::is_integral_v<T> || std::is_enum_v<T> ? Kind::integer
                                    : std::is_floating_point_v<T>              ? Kind::floating
                                                                               : Kind::text;

    template <class T>
    explicit FormatArgument(const T& value) : kind(kind_of<T>), is_wide(sizeof(T) > 4) {
        if constexpr (kind_of<T> == Kind::integer)
            integer = static_cast<std::int64_t>(value);
        else if constexpr (kind_of<T> == Kind::floating)
            floating = value;
        else
            text = value;
    }

    Kind kind;
    bool is_wide; // a narrower integer prints as 32 bits: -1 is ffffffff
    std::int64_t integer = 0;
    double floating = 0;
    std::string_view text;
};

// How a literal format sees an argument: an `unsigned_word` is an integer that %d would show from
// 2^31 up as negative.
enum class CheckedKind : std::uint8_t { integer, unsigned_word, floating, text };

template <class T>
constexpr CheckedKind checked_kind() {
    using Kind = FormatArgument::Kind;
    if constexpr (FormatArgument::kind_of<T> == Kind::floating)
        return CheckedKind::floating;
    else if constexpr (FormatArgument::kind_of<T> == Kind::text)
        return CheckedKind::text;
    else if constexpr (std::is_unsigned_v<T> && sizeof(T) == 4)
        return CheckedKind::unsigned_word;
    else
        return CheckedKind::integer;
}

// A format that is known only at run time, such as a row of a message table. A conversion without
// a fitting argument prints nothing.
struct RuntimeFormat {
    std::string_view text;
};

// Never defined: a constant evaluation that reaches it stops the compilation.
void format_does_not_match_its_arguments();

constexpr bool format_matches(std::string_view text, std::span<const CheckedKind> kinds) {
    using Kind = CheckedKind;
    std::size_t next = 0;
    const auto take = [&](Kind kind, Kind or_kind) {
        const bool fits = next < kinds.size() && (kinds[next] == kind || kinds[next] == or_kind);
        next += fits ? 1 : 0;
        return fits;
    };
    const auto take_integer = [&] { return take(Kind::integer, Kind::unsigned_word); };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        while (++i < text.size() && is_one_of(text[i], "-+ #.*0123456789hlz"))
            if (text[i] == '*' && !take_integer())
                return false;
        const char conversion = i < text.size() ? text[i] : '\0';
        const bool fits = conversion == '%' ||
                          (conversion == 's' && take(Kind::text, Kind::text)) ||
                          (is_one_of(conversion, "di") && take(Kind::integer, Kind::integer)) ||
                          (is_one_of(conversion, "uxXoc") && take_integer()) ||
                          (is_one_of(conversion, "efg") && take(Kind::floating, Kind::floating));
        if (!fits)
            return false;
    }
    return next == kinds.size();
}

template <class... Args>
struct BasicFormat {
    consteval BasicFormat(const char* literal) : BasicFormat(std::string_view(literal)) {}
    consteval BasicFormat(std::string_view literal) : text(literal) {
        constexpr std::array<CheckedKind, sizeof...(Args)> kinds{checked_kind<Args>()...};
        if (!format_matches(text, kinds))
            format_does_not_match_its_arguments();
    }
    constexpr BasicFormat(RuntimeFormat format) : text(format.text) {}

    std::string_view text;
};

// The format parameter of a function that takes `const Args&...` behind it.
template <class... Args>
using Format = BasicFormat<std::type_identity_t<Args>...>;

void append_formatted(std::string& out, std::string_view format,
                      std::span<const FormatArgument> arguments);

// Appends to `out`.
template <class... Args>
void format_to(std::string& out, Format<Args...> format, const Args&... args) {
    const std::array<FormatArgument, sizeof...(Args)> arguments{FormatArgument(args)...};
    append_formatted(out, format.text, arguments);
}

template <class... Args>
std::string format(Format<Args...> format, const Args&... args) {
    std::string out;
    kavrin::format_to<Args...>(out, format, args...);
    return out;
}

} // namespace kavrin
