/*
 * Takes file names apart and puts them together by text alone; only the device test looks at the
 * file system. Everything rests on the file part, so a '.' in a directory's name never counts as
 * an extension.
 */
#include "common/host/path_names.h"

#include <sys/stat.h>

namespace kavrin {

PathParts split_path(std::string_view path) {
    const std::string_view file = file_part(path);
    const std::size_t dot = file.rfind('.');
    // Without a dot, `dot` is npos and the base is the whole file part; "a.d/x.tar.gz" gives
    // "a.d/", "x.tar" and "gz".
    return {.directory = std::string(path.substr(0, path.size() - file.size())),
            .base = std::string(file.substr(0, dot)),
            .extension = std::string(dot == std::string_view::npos ? "" : file.substr(dot + 1))};
}

std::string make_path(std::string_view directory, std::string_view base,
                      std::string_view extension) {
    std::string path(directory);
    // An empty directory gets no '/', which would turn a relative name into one under the root.
    if (!path.empty() && !path.ends_with('/'))
        path += '/';
    path += base;
    // Done before the test for empty, so that "." alone adds nothing.
    if (extension.starts_with('.'))
        extension.remove_prefix(1);
    if (!extension.empty())
        path.append(".").append(extension);
    return path;
}

std::string add_extension(std::string_view name, std::string_view extension) {
    return has_extension(name) ? std::string(name) : make_path("", name, extension);
}

std::string add_default_extension(std::string_view name, std::string_view extension) {
    return names_device_or_pipe(name) ? std::string(name) : add_extension(name, extension);
}

std::string replace_extension(std::string_view name, std::string_view extension) {
    // Any directory in `name` passes through as part of the base.
    return make_path("", strip_extension(name), extension);
}

std::string strip_extension(std::string_view name) {
    // Searching the whole name is enough: has_extension has shown that the last '.' lies in the
    // file part.
    return std::string(has_extension(name) ? name.substr(0, name.rfind('.')) : name);
}

std::string_view file_part(std::string_view path) {
    // The result points into the caller's text, and is empty for "dir/".
    return has_directory(path) ? path.substr(path.rfind('/') + 1) : path;
}

bool has_directory(std::string_view name) {
    return name.find('/') != std::string_view::npos;
}

bool has_extension(std::string_view name) {
    return file_part(name).find('.') != std::string_view::npos;
}

// A name that holds a NUL names nothing: the host would read only the part before it.
bool names_device_or_pipe(std::string_view name) {
    // stat follows symbolic links, so a link to a device counts as one; a name that it fails on
    // does not.
    struct stat status {};
    return name.find('\0') == std::string_view::npos &&
           ::stat(std::string(name).c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
           !S_ISDIR(status.st_mode);
}

} // namespace kavrin
