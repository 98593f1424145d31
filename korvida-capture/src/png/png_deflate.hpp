#pragma once
// A zlib stream (RFC 1950 around RFC 1951 deflate) compressed as fast as filtered screenshot rows
// allow: greedy LZ77 over a 32 KiB window with short hash chains and one step of lazy matching,
// quick over long runs and over noise, then per block the smallest of dynamic Huffman, fixed
// Huffman and stored.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace png {

class Deflater {
public:
    Deflater();
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Appends bytes to the stream. Compressed bytes collect in out() as soon as a block is done.
    void push(std::span<const std::uint8_t> bytes);
    // Ends the stream: the last block and the Adler-32 of everything pushed. Push no more.
    void finish();

    // Finished bytes of the stream, in order; the caller may take them out at any time.
    std::vector<std::uint8_t>& out();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace png
