/*
 * Walks the selected entries once and passes their words to the Image or to a BootTable. The
 * .cinit is read first, because every later step depends on whether there is one and on its
 * records being sorted. Before each entry, the initial values that belong below it are placed; the
 * entry itself is then converted in place, or, if it is the first boot entry, replaced by the
 * whole boot table.
 */
#include "rom/converter.h"

#include "rom/output/boot_table.h"

#include <algorithm>

namespace kavrin::rom {
namespace {

// Good for one conversion. The records hold views into table_, and cinit_ points into the
// selection's entries, so neither vector may be resized after read_cinit.
class Converter {
public:
    Converter(const Executable& executable, Selection& selection, Image& image,
              const Settings& settings, Console& console)
        : executable_(executable), selection_(selection), image_(image), settings_(settings),
          console_(console) {}

    void convert() {
        read_cinit();
        const SectionEntry* first_boot_entry = selection_.first_boot_entry();
        for (SectionEntry& entry : selection_.entries) {
            // With a section at 0x200 and initial values for 0x100 and 0x300, the first value goes
            // out now and the second waits for a later entry or for the final call.
            place_initial_values_below(entry.start);
            // Compares addresses, so the loop variable must stay a reference. Later boot entries
            // are passed over, as the table already has them.
            if (&entry == first_boot_entry)
                build_boot_table();
            else if (!entry.is_boot && !entry.is_ram_cinit)
                convert_in_place(entry);
        }
        // A limit past the last address of the highest page lets out the records that lie above
        // the last section.
        place_initial_values_below({UINT16_MAX, last_address + 1});
        if (cinit_ && settings_.verbose)
            console_.print("   Autoinitialization from <%s>%s\n", cinit_->name(),
                           std::string((table_.size() + chunk_words - 1) / chunk_words, '.'));
    }

private:
    // Without a RAM-model .cinit, cinit_ stays null and the records empty.
    void read_cinit() {
        const auto entry = std::ranges::find_if(selection_.entries, &SectionEntry::is_ram_cinit);
        if (entry == selection_.entries.end())
            return;
        cinit_ = &*entry;
        table_ = executable_.words_of(*cinit_->header);
        records_ = read_cinit_records(table_);
        // place_initial_values_below stops at the first record beyond its limit, so it needs
        // ascending destinations. The sort is stable, so records for the same destination keep
        // their order in the table.
        if (!cinit_->is_boot)
            std::ranges::stable_sort(records_, {}, &CinitRecord::destination);
    }

    void begin_section(const SectionEntry& entry) {
        if (!settings_.quiet)
            console_.print("   \"%s\"   ==> %s%s\n", settings_.input_name, entry.name(),
                           entry.is_boot ? " (BOOT LOAD)" : "");
        // Done in quiet mode too; only the message is optional.
        image_.break_records();
    }

    // Hands `take` the section chunk by chunk.
    void load_section(const SectionEntry& entry, const auto& take) {
        const coff::SectionHeader& header = *entry.header;
        if (settings_.verbose)
            console_.print("   Loading <%.8s>, addr=0x%lx, size=0x%lx", header.s_name,
                           header.s_vaddr, header.s_size);
        begin_section(entry);
        // The words live only until this method returns, so `take` must not keep a chunk. For an
        // empty section it is not called at all, and add_section_block then opens no block.
        const std::vector<std::uint32_t> words = executable_.words_of(header);
        for (std::size_t done = 0; done < words.size(); done += chunk_words) {
            take(Words(words).subspan(done, std::min(chunk_words, words.size() - done)), done == 0);
            if (settings_.verbose)
                console_.write('.');
        }
        if (settings_.verbose)
            console_.write('\n');
    }

    void convert_in_place(SectionEntry& entry) {
        Place place = entry.start;
        load_section(entry, [&](Words chunk, bool /*is_first*/) {
            // Each chunk continues at the address that place_data returned for the one before.
            place.address = image_.place_data(entry, place, chunk);
        });
    }

    // Resumes at records_placed_, where the previous call stopped. A record exactly at the limit
    // waits for the next call.
    void place_initial_values_below(Place limit) {
        if (!cinit_ || cinit_->is_boot)
            return;
        for (; records_placed_ < records_.size(); ++records_placed_) {
            const CinitRecord& record = records_[records_placed_];
            const Place place{cinit_->start.page, record.destination};
            if (place >= limit)
                return;
            // Announces the .cinit once, before its first record, though its records may be spread
            // among several sections.
            if (records_placed_ == 0)
                begin_section(*cinit_);
            image_.place_data(*cinit_, place, record.words);
        }
    }

    // The initial values come after all the sections, wherever the .cinit stands among the
    // entries.
    void build_boot_table() {
        BootTable table(image_, settings_, executable_.model, selection_.boot_table);
        for (SectionEntry& entry : selection_.entries)
            if (entry.is_boot && !entry.is_ram_cinit)
                add_section_block(table, entry);
        if (cinit_ && cinit_->is_boot && !records_.empty()) {
            begin_section(*cinit_);
            for (const CinitRecord& record : records_)
                add_record_blocks(table, record);
        }
        table.close_boot_table();
    }

    void add_section_block(BootTable& table, SectionEntry& entry) {
        load_section(entry, [&](Words chunk, bool is_first) {
            // The block is opened once, with the size of the whole section, though its words
            // arrive in chunks.
            if (is_first)
                table.open_boot_block(entry, entry.header->s_vaddr, entry.header->s_size);
            table.put_boot_words(chunk);
        });
    }

    // A record is one block, or more where it crosses from one chunk of the section into the next.
    void add_record_blocks(BootTable& table, CinitRecord record) {
        // If chunk_words were 1000, a record of 50 words at offset 980 would give a block of 20
        // words and one of 30, the second at destination + 20. The record is a copy, so the stored
        // one is unchanged.
        while (!record.words.empty()) {
            const std::size_t offset = record.words.data() - table_.data();
            const std::size_t size =
                std::min(record.words.size(), chunk_words - offset % chunk_words);
            table.open_boot_block(*cinit_, record.destination, size);
            table.put_boot_words(record.words.first(size));
            record.destination += size;
            record.words = record.words.subspan(size);
        }
    }

    const Executable& executable_;
    Selection& selection_;
    Image& image_;
    const Settings& settings_;
    Console& console_;

    SectionEntry* cinit_ = nullptr;
    std::vector<std::uint32_t> table_;
    std::vector<CinitRecord> records_;
    std::size_t records_placed_ = 0;
};

} // namespace

void convert_sections(const Executable& executable, Selection& selection, Image& image,
                      const Settings& settings, Console& console) {
    Converter(executable, selection, image, settings, console).convert();
}

} // namespace kavrin::rom
