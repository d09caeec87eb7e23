#include "rom/output/devices.h"

namespace kavrin::rom {
namespace {

// The low `count` bytes of `value`, the most significant first.
void put_bytes(std::uint8_t* out, std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i, value >>= byte_bits)
        out[i] = static_cast<std::uint8_t>(value);
}

} // namespace

Devices::Devices(const RomRange& range, const Settings& settings, std::uint32_t entry_point,
                 OutputFiles& files)
    : settings_(settings), files_(files), width_(range.device_width()) {
    for (const std::string& name : range.files) {
        std::unique_ptr<OutputFile> file = files.create(name);
        if (!file)
            files.fail(name);
        std::unique_ptr<FormatWriter> writer = make_writer(settings.format, *file, entry_point);
        devices_.push_back({std::move(file), std::move(writer)});
    }
}

void Devices::emit(Address address, Words locations) {
    if (address != emitted_up_to_ && !settings_.zero_mode)
        jump_to(address);
    emitted_up_to_ = address + locations.size();
    if (width_ <= settings_.memwidth)
        emit_split(locations);
    else
        emit_joined(locations);

    for (const Device& device : devices_)
        if (device.file->failed())
            files_.fail(*device.file);
}

void Devices::end_lines() {
    for (const Device& device : devices_)
        device.writer->end_line();
}

// The files are of use only together: all are put in place, or none.
void Devices::close() {
    std::vector<OutputFile*> files;
    for (const Device& device : devices_) {
        device.writer->end_file();
        files.push_back(device.file.get());
    }
    files_.commit(files);
}

void Devices::jump_to(Address address) {
    output_address_ = settings_.byte_mode ? address * word_bytes / devices_.size() : address;
    for (const Device& device : devices_)
        device.writer->jump_to(output_address_);
}

void Devices::emit_split(Words locations) {
    std::array<std::uint8_t, word_bytes> bytes{};
    for (std::uint64_t location : locations) {
        for (const Device& device : devices_) {
            put_bytes(bytes.data(), location, width_);
            device.writer->put_data(output_address_, std::span(bytes).first(width_));
            location >>= width_ * byte_bits;
        }
        output_address_ += settings_.byte_mode ? width_ : 1;
    }
}

void Devices::emit_joined(Words locations) {
    std::array<std::uint8_t, word_bytes> bytes{};
    while (!locations.empty()) {
        const std::size_t count =
            std::min<std::size_t>(width_ / settings_.memwidth, locations.size());
        for (std::size_t i = 0; i < count; ++i)
            put_bytes(&bytes[i * settings_.memwidth], locations[i], settings_.memwidth);
        const std::size_t size = count * settings_.memwidth;
        devices_.front().writer->put_data(output_address_, std::span(bytes).first(size));
        output_address_ += settings_.byte_mode ? size : count;
        locations = locations.subspan(count);
    }
}

} // namespace kavrin::rom
