/*
 * Checks the intermediate file format from both ends: the exact bytes that Writer produces and the
 * records that Reader gets back from them. The helper written collects a writer's blocks into one
 * string, and write_example fills it with a small file that two tests share. Reading must ask for
 * records and nodes in the order in which they were written.
 */
#include "common/ifile/reader.h"
#include "common/ifile/writer.h"

#include <gtest/gtest.h>

namespace kavrin::ifile {
namespace {

using namespace std::string_literals;

std::string written(const std::function<void(Writer&)>& fill) {
    std::string bytes;
    Writer writer([&](std::string_view block) { bytes += block; });
    fill(writer);
    // Must come after the last write and before bytes is returned, so that the string holds the
    // completed file.
    writer.finish();
    return bytes;
}

void write_example(Writer& writer) {
    const std::uint32_t dims[] = {3};
    // The steps apply from the inside out, giving an array of pointers. The size of 96 over 3
    // elements makes 32 for each.
    const TypeWord type = TypeWord(BasicType::T_SCHAR).pointer_to().derived(Derivation::DT_ARY);
    writer.write(SymbolRecord{
        .name = "_a", .size = 96, .sclass = StorageClass::C_EXT, .stype = type, .dims = dims});
    writer.write(StatementRecord{258, 2});
    writer.write(NodeEntry{.op = Op::UAND, .type = type.pointer_to()});
    // 40000 is above 32767, so an index read back as a signed 16-bit number would come out
    // negative.
    writer.write(NodeEntry{.op = Op::NAME, .type = type, .symbol = {0, 40000}});
}

TEST(IntermediateFile, HasItsFieldsInOrder) {
    EXPECT_EQ(written(write_example),
              "\x08\xFF M61 C7\xFF\0"
              "#_a\0\x60\0\0\0\0\0\0\0\2\0\x72\0\0\0\0\0\0\0\xFF\xFF\xFF\xFF\1\3\0\0\0"
              ".\2\1\2\0"
              "\x10\xD2\0"
              "\2\x72\0\0\0\0\x40\x9C"
              "\xFF"s);
}

TEST(IntermediateFile, IsReadBackWholeOrNotAtAll) {
    const std::string bytes = written(write_example);
    const auto read = [](std::string_view file) {
        Reader reader(file);
        ASSERT_TRUE(reader.read_signature());
        EXPECT_EQ(std::get<SymbolRecord>(reader.next_record()).dims[0], 3U);
        EXPECT_EQ(std::get<StatementRecord>(reader.next_record()).line, 258);
        EXPECT_EQ(reader.next_node().op, Op::UAND);
        EXPECT_EQ(reader.next_node().symbol.index, 40000);
        EXPECT_FALSE(reader.next_live_registers());
        EXPECT_TRUE(std::holds_alternative<EndOfFile>(reader.next_record()));
    };
    read(bytes);
    // Cuts start after the signature, which read asserts is present. Even a file that lacks just
    // its last byte must throw, not pass for a shorter file.
    for (std::size_t size = signature.size(); size < bytes.size(); ++size)
        EXPECT_THROW(read(bytes.substr(0, size)), DamagedInput) << size;
}

TEST(IntermediateFile, MovesARecordThatWouldFillItsBlock) {
    // Two bytes short of the room left, so that the '$' and one more byte would bring the block to
    // exactly block_size. The record must then start in the next block.
    const std::string text(block_size - signature.size() - 2, 'x');
    const std::string bytes = written([&](Writer& writer) { writer.write(AsmRecord{text}); });
    EXPECT_EQ(bytes.find('$'), block_size);
    Reader reader(bytes);
    ASSERT_TRUE(reader.read_signature());
    EXPECT_EQ(std::get<AsmRecord>(reader.next_record()).text, text);

    // Nearly two blocks of text fit in no single block, and a record is not split, so the write
    // itself must throw.
    EXPECT_THROW(written([&](Writer& writer) { writer.write(AsmRecord{text + text}); }),
                 DoesNotFit);
}

} // namespace
} // namespace kavrin::ifile
