// The ROM devices of one range: deals the bits of each memory location out to their files.
//
//     32-bit memory, 16-bit devices:   11223344  ->  3344 in file 0, 1122 in file 1
//     8-bit memory, a 16-bit device:   44, 33    ->  4433
#pragma once

#include "rom/input/executable.h"
#include "rom/output/format_writers.h"
#include "rom/output/output_files.h"

namespace kavrin::rom {

class Devices {
public:
    // Opens the files. Throws Fatal, as do the other functions.
    Devices(const RomRange& range, const Settings& settings, std::uint32_t entry_point,
            OutputFiles& files);

    // The contents of successive locations.
    void emit(Address address, Words locations);
    void end_lines();
    void close();

private:
    struct Device {
        std::unique_ptr<OutputFile> file;
        std::unique_ptr<FormatWriter> writer;
    };

    void jump_to(Address address);
    void emit_split(Words locations);
    void emit_joined(Words locations);

    const Settings& settings_;
    OutputFiles& files_;
    int width_;
    std::vector<Device> devices_;
    Address emitted_up_to_ = 0;
    std::uint32_t output_address_ = 0; // as the records show it
};

} // namespace kavrin::rom
