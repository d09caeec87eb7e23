// File names as text: '/' separates directories, and the last '.' of the file part begins the
// extension. So ".c" is an empty base with the extension "c", and "x." has an (empty) extension.
// Only the default extension asks the host something: whether the name is a device or a pipe.
#pragma once

#include <string>
#include <string_view>

namespace kavrin {

struct PathParts {
    std::string directory; // with its final '/'
    std::string base;
    std::string extension; // without its '.'
};

PathParts split_path(std::string_view path);

// An extension may be given with or without its '.'; an empty one adds nothing.
std::string make_path(std::string_view directory, std::string_view base,
                      std::string_view extension = {});

// Gives a name without an extension this one.
std::string add_extension(std::string_view name, std::string_view extension);
// The same for a name that the user gave, but a device or a pipe is used as it stands.
std::string add_default_extension(std::string_view name, std::string_view extension);
std::string replace_extension(std::string_view name, std::string_view extension);
std::string strip_extension(std::string_view name);

// What follows the last '/'.
std::string_view file_part(std::string_view path);

bool has_directory(std::string_view name);
bool has_extension(std::string_view name);

// Whether the name leads to something that is there and is neither a regular file nor a
// directory: a device or a pipe, such as /dev/null or /dev/fd/3. Such a name never gets an
// extension, which would make it another file.
bool names_device_or_pipe(std::string_view name);

} // namespace kavrin
