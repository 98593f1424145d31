// The two writers encoders write into must behave as one seekable byte sequence: the buffered
// file writer is checked against the in-memory one, which is simple enough to trust.
#include "raster/stream.hpp"
#include "raster/write.hpp"

#include "files.hpp"
#include "native/text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using test_support::ScratchFolder;

// Drives raster::FileStream and raster::MemoryStream through the same lists of operations and
// compares what each reports, then compares the flushed file with the bytes in memory. An
// operation list is replayed by run_ops, whose trace holds write counts, positions, bytes read and
// the final size, so two equal traces mean equal behaviour seen from outside. The other tests look
// at the file writer alone: when held bytes reach the disk, and how a failed write is reported. In
// all of them the file handle must stay open until the stream has been flushed.
struct Op {
    enum Kind { write, seek, read } kind;
    std::int64_t amount;  // bytes to write or read, or the seek offset
    DWORD origin = STREAM_SEEK_SET;
};

struct Scenario {
    const char* name;
    std::vector<Op> ops;
};

// The same seed always gives the same bytes, so both writers receive identical data without
// storing it. The byte comes from bits 16 to 23 because the low bits of such a generator repeat
// quickly: seed 3 becomes 3310558080, and the first byte is 83.
std::vector<std::uint8_t> bytes_for(std::size_t count, std::uint32_t seed) {
    std::vector<std::uint8_t> out(count);
    for (auto& b : out) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(seed >> 16);
    }
    return out;
}

// Runs ops to a stream, returning every byte read and every position reached, in order.
std::vector<std::uint64_t> run_ops(IStream& stream, const std::vector<Op>& ops) {
    std::vector<std::uint64_t> trace;
    std::uint32_t seed = 7;
    for (const auto& op : ops) {
        if (op.kind == Op::write) {
            // Each write gets a new seed, 8 for the first and 9 for the second, so bytes that land
            // in the wrong place differ from the ones expected there.
            const auto data = bytes_for(static_cast<std::size_t>(op.amount), ++seed);
            ULONG done = 0;
            EXPECT_EQ(stream.Write(data.data(), static_cast<ULONG>(data.size()), &done), S_OK);
            trace.push_back(done);
        } else if (op.kind == Op::seek) {
            LARGE_INTEGER move{};
            move.QuadPart = op.amount;
            ULARGE_INTEGER position{};
            const HRESULT hr = stream.Seek(move, op.origin, &position);
            // A refused seek is recorded as all ones, a value no real position takes, so both
            // writers have to refuse the same seeks.
            trace.push_back(SUCCEEDED(hr) ? position.QuadPart : ~std::uint64_t{0});
        } else {
            std::vector<std::uint8_t> data(static_cast<std::size_t>(op.amount));
            ULONG done = 0;
            // The result code is left out of the comparison because a short read at the end may be
            // reported as S_OK or S_FALSE. What counts is the number of bytes delivered, and only
            // that many are copied to the trace.
            stream.Read(data.data(), static_cast<ULONG>(data.size()), &done);
            trace.push_back(done);
            trace.insert(trace.end(), data.begin(), data.begin() + done);
        }
    }
    STATSTG stat{};
    // STATFLAG_NONAME keeps Stat from allocating a name that the caller would have to free.
    EXPECT_EQ(stream.Stat(&stat, STATFLAG_NONAME), S_OK);
    trace.push_back(stat.cbSize.QuadPart);
    return trace;
}

// A long deterministic mix of writes, seeks and reads around the buffer's size.
std::vector<Op> mixed(std::size_t count) {
    std::vector<Op> ops;
    std::uint32_t seed = 99;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (std::size_t i = 0; i < count; ++i) {
        // Values 4 and 5 both reach the default, so short writes come up twice as often as any
        // other operation and the buffer fills in small steps. Seeks to as far as 29999 can pass
        // the current end and leave a gap.
        switch (next() % 6) {
        case 0:
            ops.push_back({Op::seek, static_cast<std::int64_t>(next() % 30000), STREAM_SEEK_SET});
            break;
        case 1:
            // Steps back by 0 to 99 bytes. While the stream is still shorter than that, the target
            // lies before the start.
            ops.push_back({Op::seek, -static_cast<std::int64_t>(next() % 100), STREAM_SEEK_END});
            break;
        case 2:
            ops.push_back({Op::read, static_cast<std::int64_t>(next() % 500)});
            break;
        case 3:
            ops.push_back({Op::write, static_cast<std::int64_t>(next() % 20000)});
            break;
        default:
            ops.push_back({Op::write, static_cast<std::int64_t>(next() % 300)});
            break;
        }
    }
    return ops;
}

TEST(RasterStream, FileWriterAgreesWithMemoryWriter) {
    const std::int64_t buffer = raster::FileStream::buffer_size;
    // Worked positions: in the relative seek case 100 - 40 = 60, writing 10 gives 70, moving 5
    // gives 75, and writing 60 ends at 135. In the zeros case the stream ends at 5010, so the read
    // of 5020 also asks for more than there is. The refused seek asks for 10 - 11 = -1. Multiples
    // of buffer follow the class constant if that changes.
    const Scenario scenarios[] = {
        {"small writes crossing the buffer size",
         {{Op::write, 3000}, {Op::write, 3000}, {Op::write, 3000}, {Op::write, 10}}},
        {"one write larger than the buffer", {{Op::write, 100}, {Op::write, 3 * buffer + 5}, {Op::write, 7}}},
        {"overwrite inside the buffered run",
         {{Op::write, 500}, {Op::seek, 10}, {Op::write, 20}, {Op::seek, 0, STREAM_SEEK_END}, {Op::write, 5}}},
        {"overwrite bytes already on disk",
         {{Op::write, 2 * buffer + 1}, {Op::seek, 4}, {Op::write, 16}, {Op::write, buffer}}},
        {"header patched after the body",
         {{Op::write, 54}, {Op::write, 5 * buffer}, {Op::seek, 2}, {Op::write, 4}, {Op::seek, 0, STREAM_SEEK_END}}},
        {"seek past the end leaves zeros",
         {{Op::write, 10}, {Op::seek, 5000}, {Op::write, 10}, {Op::seek, 0}, {Op::read, 5020}}},
        {"seek relative to the current position",
         {{Op::write, 100},
          {Op::seek, -40, STREAM_SEEK_CUR},
          {Op::write, 10},
          {Op::seek, 5, STREAM_SEEK_CUR},
          {Op::write, 60}}},
        {"seek before the start is refused", {{Op::write, 10}, {Op::seek, -11, STREAM_SEEK_CUR}, {Op::write, 3}}},
        {"reads see buffered and flushed bytes",
         {{Op::write, buffer + 300},
          {Op::seek, buffer - 10},
          {Op::read, 400},
          {Op::write, 50},
          {Op::seek, 0},
          {Op::read, 3 * buffer}}},
        {"a long mixed sequence", mixed(3000)},
    };
    for (const auto& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        ScratchFolder folder;
        const std::string path = folder / "stream.bin";
        // Read access is needed as well as write access, since reads must return bytes that have
        // already left the buffer for the disk.
        native::Handle file(CreateFileW(native::w(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file.valid());
        auto memory = raster::MemoryStream::create();
        const auto expected = run_ops(*memory.get(), scenario.ops);
        {
            auto buffered = raster::FileStream::create(file);
            EXPECT_EQ(run_ops(*buffered.get(), scenario.ops), expected);
            // The traces are compared before this flush, so reads had to combine held and written
            // bytes by themselves.
            ASSERT_TRUE(buffered->flush().has_value());
        }
        // The handle was opened with share mode 0, so the file cannot be opened again by path
        // until it is closed.
        file.reset();
        EXPECT_EQ(test_support::read_bytes(path), memory->bytes());
    }
}

TEST(RasterStream, FileWriterHoldsSmallWritesUntilFlushed) {
    ScratchFolder folder;
    native::Handle file(CreateFileW(native::w(folder / "held.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file.valid());
    auto stream = raster::FileStream::create(file);
    const auto data = bytes_for(1000, 3);
    ASSERT_EQ(stream->Write(data.data(), 1000, nullptr), S_OK);
    LARGE_INTEGER size{};
    // Asks the open handle for the size on disk, which does not count bytes the stream still
    // holds.
    ASSERT_TRUE(GetFileSizeEx(file, &size));
    EXPECT_EQ(size.QuadPart, 0) << "a write smaller than the buffer waits for flush";
    ASSERT_TRUE(stream->flush().has_value());
    ASSERT_TRUE(GetFileSizeEx(file, &size));
    EXPECT_EQ(size.QuadPart, 1000);
}

// A writer that cannot write (here: a handle without write access) must surface its own reason,
// whether the encoder meets it mid-way or only the final flush does.
TEST(RasterStream, WriterErrorTextReachesTheCaller) {
    ScratchFolder folder;
    const std::string path = folder / "read-only-handle.png";
    // OPEN_EXISTING below needs a file to open; an empty one is enough.
    test_support::write_bytes(path, {});
    const std::string denied = native::system_message(ERROR_ACCESS_DENIED);
    struct Case {
        const char* name;
        image::Image image;
        bool fails_while_encoding;
    };
    // The large image overflows the buffer, so a disk write fails while the encoder is still
    // running. The small one fits, so raster::write succeeds and nothing touches the disk before
    // flush.
    const Case cases[] = {
        {"encoded file larger than the buffer", test_support::pattern(256, 256, false), true},
        {"encoded file that fits the buffer", test_support::pattern(4, 4, true), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        native::Handle file(CreateFileW(native::w(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file.valid());
        auto stream = raster::FileStream::create(file);
        const auto written = raster::write(c.image, *stream.get(), raster::Format::png);
        if (c.fails_while_encoding) {
            ASSERT_FALSE(written.has_value());
            EXPECT_EQ(written.error(), denied);
        } else {
            ASSERT_TRUE(written.has_value()) << written.error();
        }
        // Fails in both cases: after a failed encode, flush has to go on reporting the same reason
        // and not succeed.
        const auto flushed = stream->flush();
        ASSERT_FALSE(flushed.has_value());
        EXPECT_EQ(flushed.error(), denied);
    }
}

}  // namespace
