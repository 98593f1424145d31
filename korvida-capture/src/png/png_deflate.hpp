#pragma once
// A zlib stream (RFC 1950 around RFC 1951 deflate) compressed as fast as filtered screenshot rows
// allow: greedy LZ77 over a 32 KiB window with short hash chains and one step of lazy matching
// where the search pays, runs of one byte and literals alone where it does not (photographs,
// noise), then per block the smallest of dynamic Huffman, fixed Huffman and stored.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace png {

// Which part of a zlib stream a deflater writes. A stream may be cut into pieces compressed
// apart (on different threads): the first piece starts with the zlib header, every piece but the
// last ends on a byte boundary after an empty stored block (zlib's sync flush), so the pieces
// simply follow each other, and the last ends with the final block. Only a whole stream ends with
// its Adler-32; for pieces, the caller joins theirs (adler32_combine) and appends it. Each piece
// starts with an empty window, which costs only the matches its first bytes could have had.
enum class Part { whole, first, middle, last };

class Deflater {
public:
    explicit Deflater(Part part = Part::whole);
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Appends bytes to the stream. Compressed bytes collect in out() as soon as a block is done.
    void push(std::span<const std::uint8_t> bytes);
    // Appends count zero bytes, as push would, without reading them from anywhere: a filtered
    // row equal to the one above is all zeros.
    void push_zeros(std::size_t count);
    // Ends the part as described for Part. Push no more.
    void finish();

    // The Adler-32 of everything pushed so far.
    std::uint32_t adler() const;

    // Finished bytes of the stream, in order; the caller may take them out at any time.
    std::vector<std::uint8_t>& out();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace png
