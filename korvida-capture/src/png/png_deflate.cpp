#include "png/png_deflate.hpp"

#include "png/png_checksum.hpp"
#include "png/png_huffman.hpp"
#include "png/simd.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <mutex>

namespace png {

namespace {

constexpr std::size_t window_size = 32768;
constexpr std::size_t window_mask = window_size - 1;
constexpr std::size_t min_match = 4;
constexpr std::size_t max_match = 258;
// New bytes taken in between slides of the buffer, which then keeps the last window. Small
// enough that the buffer stays in the cache, large enough that sliding costs little.
constexpr std::size_t chunk_size = 3 * window_size;
constexpr std::size_t buffer_size = window_size + chunk_size;
// Room behind the buffer for the 8-byte loads of the match comparison.
constexpr std::size_t buffer_padding = 16;

// Search effort, set on screenshots (text, UI, photos, gradients) by the instructions an encode
// takes: chains of 8 and lazy matching up to 32 bytes bought under 1 % of size on the screens
// where the search runs at all, for a fifth more work (most of it cache misses in the tables).
constexpr int hash_bits = 15;
// Positions are found by their next 6 bytes. Chains of 4-byte prefixes were mostly chance repeats
// of small residuals, whose matches cost about what their literals do, and walking them was most
// of the search: over the benchmark's screens the files came out 1.3 % smaller without them, in a
// seventh less time (text and UI gained least and grew 1.7 %). Hashing reads 8 bytes, so the last
// 7 bytes of a stream are literals.
constexpr unsigned hashed_bytes = 6;
constexpr std::size_t hash_load = 8;
constexpr int max_chain = 4;
constexpr std::size_t nice_length = 160;  // a match this long ends the search
constexpr std::size_t good_length = 32;   // a match this long cuts the rest of the search to
constexpr int good_chain = 2;             // this many candidates
constexpr std::size_t lazy_below = 8;     // shorter matches are checked against the next position's
// Every position inside a match this short goes into the hash chains; of longer matches (runs,
// repeated rows) only the last few, which keep every phase of a 3- or 4-byte pixel run findable.
// (Up to 16 bytes cost the gradient screen 3 % more time for 0.5 % fewer bytes.)
constexpr std::size_t insert_all_up_to = 8;
constexpr std::size_t tail_inserts = 4;
// Noise: after every 8 positions in a row without a match, one more position goes unsearched
// between searches (still entered in the chains, so that a later repeat of it is found). Noise
// has nothing to find; its size is in the literal codes whatever the search does. (After every
// 32, the desktop screen took a fifth longer for 0.6 % fewer bytes.)
constexpr unsigned skip_shift = 3;
constexpr std::size_t max_skip = 16;
// Symbols a block holds at most. Screens change little within 32 Ki symbols, and half as many
// blocks as with 16 Ki build half as many codes: over the set 4 % less time, no more bytes.
constexpr std::size_t block_symbols = 1 << 15;
// Segments that decide between searching and runs only. On a photograph or sensor noise the
// search finds almost only matches of 4 to 7 bytes, chance repeats of small residuals whose
// length and distance codes cost as much as the literals they replace (the 1080p photo of the
// benchmark came out 2 % smaller without them, at a fifth of the time). So a segment in which
// matches of long_match bytes or more (runs aside) covered under 1/64 of its bytes is followed by
// probe_every segments of runs only, then one that searches again.
constexpr std::size_t segment_size = 16 * 1024;
constexpr std::size_t min_gain_share = 64;
constexpr std::size_t probe_every = 8;
constexpr std::size_t long_match = 8;
// Runs of one byte at least this long are taken without a search.
constexpr std::size_t long_run = 16;
// Stream positions are renumbered long before they could pass 32 bits; often enough that the
// tests reach it, rarely enough that it costs nothing.
constexpr std::size_t renumber_at = std::size_t{1} << 28;

constexpr std::size_t literal_symbols = 286;
constexpr std::size_t distance_symbols = 30;
constexpr std::uint16_t end_of_block = 256;
constexpr std::size_t code_length_symbols = 19;

constexpr std::array<std::uint16_t, 29> length_base = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> length_extra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> distance_base = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                                         33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                                         1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> distance_extra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::array<std::uint8_t, code_length_symbols> code_length_order = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                             11, 4,  12, 3, 13, 2, 14, 1, 15};

// Length code (0..28, symbol 257 + code) of every match length.
constexpr auto length_codes = [] {
    std::array<std::uint8_t, max_match + 1> codes{};
    for (std::size_t code = 0; code + 1 < length_base.size(); ++code) {
        for (std::size_t length = length_base[code]; length < length_base[code + 1]; ++length) {
            codes[length] = static_cast<std::uint8_t>(code);
        }
    }
    codes[max_match] = 28;
    return codes;
}();

// Distance codes by distance - 1: directly below 256, by (distance - 1) / 128 above.
struct DistanceCodes {
    std::array<std::uint8_t, 256> near{};
    std::array<std::uint8_t, 256> far{};
};
constexpr DistanceCodes distance_codes = [] {
    DistanceCodes codes;
    for (std::size_t code = 0; code < distance_base.size(); ++code) {
        const std::size_t first = distance_base[code] - 1u;
        const std::size_t last = first + (std::size_t{1} << distance_extra[code]);
        for (std::size_t d = first; d < last; ++d) {
            if (d < 256) codes.near[d] = static_cast<std::uint8_t>(code);
            else codes.far[d >> 7] = static_cast<std::uint8_t>(code);
        }
    }
    return codes;
}();

std::size_t distance_code(std::size_t distance) {
    const std::size_t d = distance - 1;
    return d < 256 ? distance_codes.near[d] : distance_codes.far[d >> 7];
}

std::uint32_t load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint64_t load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Bytes a and b have in common from the start, at most limit; sixteen at a time with SSE2 (runs
// of zeros over whole rows are most of what a screenshot's stream holds), else eight.
std::size_t common_length(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit) {
    std::size_t n = 0;
#if KORVIDA_PNG_SSE2
    for (; n + 16 <= limit; n += 16) {
        const __m128i same = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + n)),
                                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + n)));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(same));
        if (mask != 0xFFFF) return n + static_cast<std::size_t>(std::countr_one(mask));
    }
#endif
    for (; n + 8 <= limit; n += 8) {
        const std::uint64_t differ = load64(a + n) ^ load64(b + n);
        if (differ != 0) {
            const int bit =
                std::endian::native == std::endian::little ? std::countr_zero(differ) : std::countl_zero(differ);
            return n + static_cast<std::size_t>(bit / 8);
        }
    }
    while (n < limit && a[n] == b[n]) ++n;
    return n;
}

// How many bytes from at on repeat the byte before it, at most limit: the length of a run, the
// filters' zeros over most of a screenshot. With SSE2 32 bytes a step against that one byte.
std::size_t run_length(const std::uint8_t* at, std::size_t limit) {
    std::size_t n = 0;
#if KORVIDA_PNG_SSE2
    const __m128i byte = _mm_set1_epi8(static_cast<char>(at[-1]));
    for (; n + 32 <= limit; n += 32) {
        const __m128i low = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + n)), byte);
        const __m128i high = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + n + 16)), byte);
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(low)) | static_cast<unsigned>(_mm_movemask_epi8(high))
                                                                              << 16;
        if (mask != 0xFFFFFFFFu) return n + static_cast<std::size_t>(std::countr_one(mask));
    }
#endif
    while (n < limit && at[n] == at[-1]) ++n;
    return n;
}

struct Symbol {
    std::uint16_t value;     // a literal byte, or a match length
    std::uint16_t distance;  // 0 for a literal
};

struct Match {
    std::size_t length = 0;
    std::size_t distance = 0;
};

// A prefix code: lengths and bit-reversed codes per symbol.
template <std::size_t symbols>
struct Code {
    std::array<std::uint8_t, symbols> lengths{};
    std::array<std::uint16_t, symbols> codes{};
};

template <std::size_t symbols>
Code<symbols> code_for(const std::array<std::uint32_t, symbols>& counts, int max_bits) {
    Code<symbols> code;
    code_lengths(counts, max_bits, code.lengths);
    canonical_codes(code.lengths, code.codes);
    return code;
}

// One item of a dynamic block's header: a code-length symbol and its extra bits.
struct LengthItem {
    std::uint8_t symbol;
    std::uint8_t extra;
    std::uint8_t extra_bits;
};

// The run-length form of the code lengths (RFC 1951, 3.2.7): 16 repeats the previous length
// 3-6 times, 17 and 18 give 3-10 and 11-138 zeros.
std::vector<LengthItem> run_lengths(const std::vector<std::uint8_t>& lengths) {
    std::vector<LengthItem> items;
    for (std::size_t i = 0; i < lengths.size();) {
        const std::uint8_t value = lengths[i];
        std::size_t run = 1;
        while (i + run < lengths.size() && lengths[i + run] == value) ++run;
        i += run;
        if (value == 0) {
            for (; run >= 11; run -= std::min<std::size_t>(run, 138)) {
                items.push_back({18, static_cast<std::uint8_t>(std::min<std::size_t>(run, 138) - 11), 7});
            }
            if (run >= 3) {
                items.push_back({17, static_cast<std::uint8_t>(run - 3), 3});
                run = 0;
            }
        } else {
            items.push_back({value, 0, 0});
            --run;
            for (; run >= 3; run -= std::min<std::size_t>(run, 6)) {
                items.push_back({16, static_cast<std::uint8_t>(std::min<std::size_t>(run, 6) - 3), 2});
            }
        }
        for (; run > 0; --run) items.push_back({value, 0, 0});
    }
    return items;
}

// Bits packed from the least significant end into bytes at `at`, which the caller has made room
// for; fewer than 8 bits wait in `pending` between calls.
struct BitWriter {
    std::uint64_t pending = 0;
    unsigned count = 0;
    std::uint8_t* at = nullptr;

    // n <= 32.
    void put(std::uint32_t bits, unsigned n) {
        add(bits, n);
        flush();
    }
    // Adds n bits without writing any out: at most 56 may be added between flushes, so that
    // fewer than 64 wait.
    void add(std::uint32_t bits, unsigned n) {
        pending |= std::uint64_t{bits} << count;
        count += n;
    }
    // Writes out the whole bytes. On little-endian machines as one 8-byte store without a branch,
    // which may write up to 8 bytes more than it keeps (the caller's room covers them).
    void flush() {
        const unsigned bytes = count / 8;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(at, &pending, 8);
        } else {
            for (unsigned i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(pending >> (8 * i));
        }
        at += bytes;
        pending >>= 8 * bytes;
        count -= 8 * bytes;
    }
    void align() {
        if (count > 0) *at++ = static_cast<std::uint8_t>(pending);
        pending = 0;
        count = 0;
    }
};

// The block-type choice: the encoded size of each kind, in bits.
struct BlockCosts {
    std::uint64_t dynamic = 0;
    std::uint64_t fixed = 0;
    std::uint64_t stored = UINT64_MAX;  // unless the block's bytes are all still at hand
};

constexpr std::size_t stored_piece = 65535;

// The large tables of a deflater, kept for the next one: on a machine where first touching a
// page of memory is slow (this project's build machines, about 22 us a page), faulting in half a
// megabyte for every band costs more than compressing a small screen. A few stay allocated
// between encodes, one per thread that used them.
struct Memory {
    // The buffer and the symbols are written before they are read, so they are never cleared.
    std::unique_ptr<std::uint8_t[]> buffer =
        std::make_unique_for_overwrite<std::uint8_t[]>(buffer_size + buffer_padding);
    std::unique_ptr<std::uint32_t[]> head = std::make_unique<std::uint32_t[]>(std::size_t{1} << hash_bits);
    std::unique_ptr<std::uint32_t[]> chain = std::make_unique<std::uint32_t[]>(window_size);
    std::unique_ptr<Symbol[]> symbols = std::make_unique_for_overwrite<Symbol[]>(block_symbols + max_skip + 2);
    std::vector<std::uint8_t> output;
};

constexpr std::size_t kept_memories = 8;

struct MemoryPool {
    std::mutex lock;
    std::vector<std::unique_ptr<Memory>> free;
};

MemoryPool& memory_pool() {
    static MemoryPool pool;
    return pool;
}

// A memory whose chains are empty (the head table cleared) and whose output holds nothing.
std::unique_ptr<Memory> take_memory() {
    MemoryPool& pool = memory_pool();
    std::unique_ptr<Memory> memory;
    {
        const std::lock_guard hold(pool.lock);
        if (!pool.free.empty()) {
            memory = std::move(pool.free.back());
            pool.free.pop_back();
        }
    }
    if (!memory) return std::make_unique<Memory>();
    std::fill_n(memory->head.get(), std::size_t{1} << hash_bits, 0u);
    std::fill_n(memory->chain.get(), window_size, 0u);
    memory->output.clear();
    return memory;
}

void give_back(std::unique_ptr<Memory> memory) {
    MemoryPool& pool = memory_pool();
    const std::lock_guard hold(pool.lock);
    if (pool.free.size() < kept_memories) pool.free.push_back(std::move(memory));
}

}  // namespace

struct Deflater::State {
    std::unique_ptr<Memory> memory = take_memory();
    std::uint8_t* const buffer = memory->buffer.get();
    std::size_t filled = 0;       // bytes in buffer
    std::size_t parsed = 0;       // first position not yet turned into symbols
    std::size_t block_start = 0;  // first position the current block covers
    bool block_kept = true;       // whether all of its bytes are still in the buffer
    std::size_t origin = 0;       // stream position of buffer[0]
    // Chains of earlier positions with the same hash; entries are position + 1, 0 for none.
    std::uint32_t* const head = memory->head.get();
    std::uint32_t* const chain = memory->chain.get();
    Symbol* const symbols = memory->symbols.get();
    std::size_t symbol_count = 0;
    std::array<std::uint32_t, literal_symbols> literal_counts{};
    std::array<std::uint32_t, distance_symbols> distance_counts{};
    std::size_t misses = 0;        // positions in a row without a match
    bool searching = true;         // whether this segment searches for matches or takes runs only
    std::size_t segment_done = 0;  // positions parsed in this segment
    std::size_t gain = 0;          // bytes its matches beyond runs saved, roughly
    std::size_t runs_left = 0;     // segments of runs only before the next search
    BitWriter bits;
    std::uint32_t adler = 1;
    Code<literal_symbols> fixed_literals;
    Code<distance_symbols> fixed_distances;

    // The fixed codes (RFC 1951, 3.2.6) are defined over 288 literal/length and 32 distance
    // symbols; the two unused ones of each still take their places in the canonical order.
    explicit State(Part kind) : part(kind) {
        output.swap(memory->output);
        if (part == Part::whole || part == Part::first) output = {0x78, 0x5E};
        std::array<std::uint8_t, 288> literal_lengths{};
        std::array<std::uint16_t, 288> literal_codes{};
        for (std::size_t s = 0; s < literal_lengths.size(); ++s) {
            literal_lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        }
        canonical_codes(literal_lengths, literal_codes);
        std::copy_n(literal_lengths.begin(), literal_symbols, fixed_literals.lengths.begin());
        std::copy_n(literal_codes.begin(), literal_symbols, fixed_literals.codes.begin());
        fixed_distances.lengths.fill(5);
        canonical_codes(fixed_distances.lengths, fixed_distances.codes);
    }

    // Of the hashed_bytes bytes at p, read as the low end of an 8-byte load.
    std::uint32_t hash(std::size_t p) const {
        const std::uint64_t bytes = load64(&buffer[p]) << (64 - 8 * hashed_bytes);
        return static_cast<std::uint32_t>((bytes * 0x9E3779B97F4A7C15u) >> (64 - hash_bits));
    }

    // The chains' entry for buffer position p.
    std::uint32_t entry(std::size_t p) const { return static_cast<std::uint32_t>(origin + p + 1); }

    // Where position p's link to its predecessor lives: its stream position in the window.
    std::size_t slot(std::size_t p) const { return (origin + p) & window_mask; }

    void insert(std::size_t p) {
        const std::uint32_t h = hash(p);
        chain[slot(p)] = head[h];
        head[h] = entry(p);
    }

    // The longest match for position p (inserting p into the chains), nothing below min_match.
    Match find(std::size_t p, std::size_t limit) {
        const std::uint32_t h = hash(p);
        std::uint32_t candidate = head[h];
        const std::uint32_t here_entry = entry(p);
        chain[slot(p)] = candidate;
        head[h] = here_entry;
        const std::uint8_t* here = &buffer[p];
        Match best;
        std::size_t best_length = min_match - 1;
        for (int depth = max_chain; candidate != 0 && depth > 0; --depth) {
            // Every position within the window is still in the buffer.
            const std::size_t distance = here_entry - candidate;
            if (distance > window_size) break;
            const std::size_t c = p - distance;
            const std::uint8_t* there = &buffer[c];
            // The byte that would make this candidate longer than the best is the cheapest test.
            if (there[best_length] == here[best_length] && load32(there) == load32(here)) {
                const std::size_t length = common_length(there, here, limit);
                if (length > best_length) {
                    best_length = length;
                    best = {length, distance};
                    if (length >= nice_length || length == limit) break;
                    if (length >= good_length) depth = std::min(depth, good_chain);
                }
            }
            // A slot reused by a newer position ends the chain: its entry points forward.
            const std::uint32_t next = chain[slot(c)];
            if (next >= candidate) break;
            candidate = next;
        }
        return best;
    }

    void literal(std::size_t p) {
        const std::uint8_t byte = buffer[p];
        symbols[symbol_count++] = {byte, 0};
        ++literal_counts[byte];
    }

    void match(const Match& m) {
        symbols[symbol_count++] = {static_cast<std::uint16_t>(m.length), static_cast<std::uint16_t>(m.distance)};
        ++literal_counts[257 + length_codes[m.length]];
        ++distance_counts[distance_code(m.distance)];
    }

    // Positions (from, to) inside a match that the chains should learn.
    void insert_inside(std::size_t from, std::size_t to) {
        if (to - from > insert_all_up_to) from = to - tail_inserts;
        for (std::size_t q = from; q < to && q + hash_load <= filled; ++q) insert(q);
    }

    // Turns positions up to end into symbols. Every position parsed before the final call has
    // max_match bytes after it, so no match is cut short by the end of the buffer.
    void parse(std::size_t end, bool final) {
        std::size_t p = parsed;
        while (p < end) {
            const std::size_t from = p;
            p = searching ? parse_matches(p, std::min(end, p + segment_size - segment_done))
                          : parse_runs(p, std::min(end, p + segment_size - segment_done));
            segment_done += p - from;
            if (segment_done >= segment_size) next_segment();
        }
        parsed = p;
        if (final) end_block(p, true);
    }

    // The search pays where it finds what runs alone do not: after a segment in which matches
    // beyond runs saved almost nothing, the next segments take runs only, and every so many a
    // segment searches again to see whether the content has changed.
    void next_segment() {
        if (searching) {
            if (gain < segment_size / min_gain_share) {
                searching = false;
                runs_left = probe_every;
            }
        } else if (--runs_left == 0) {
            searching = true;
        }
        gain = 0;
        segment_done = 0;
    }

    std::size_t parse_matches(std::size_t p, std::size_t end) {
        while (p < end) {
            if (symbol_count >= block_symbols) end_block(p, false);
            const std::size_t available = filled - p;
            if (available < hash_load) {
                literal(p++);
                continue;
            }
            // A long run of one byte (on screens, mostly zeros left by the filters) is taken as
            // it is: the search would only find the same run again, after walking its chain.
            if (p > 0 && buffer[p] == buffer[p - 1] && load32(&buffer[p]) == load32(&buffer[p - 1])) {
                const std::size_t run = run_length(&buffer[p], std::min(max_match, available));
                if (run >= long_run) {
                    match({run, 1});
                    // Only where the run ends: a run's middle is found from its end.
                    if (run < max_match || p + run == filled || buffer[p + run] != buffer[p])
                        insert_inside(p + run - tail_inserts, p + run);
                    p += run;
                    misses = 0;
                    continue;
                }
            }
            Match m = find(p, std::min(max_match, available));
            if (m.length == 0) {
                literal(p++);
                const std::size_t skip = std::min(++misses >> skip_shift, max_skip);
                for (std::size_t k = 0; k < skip && p < end; ++k) {
                    if (p + hash_load <= filled) insert(p);
                    literal(p++);
                }
                continue;
            }
            misses = 0;
            std::size_t inserted = p;
            if (m.length < lazy_below && p + 1 + hash_load <= filled) {
                const Match next = find(p + 1, std::min(max_match, filled - p - 1));
                inserted = p + 1;
                if (next.length > m.length) {
                    literal(p++);
                    m = next;
                }
            }
            if (m.distance > 1 && m.length >= long_match) gain += m.length;
            match(m);
            insert_inside(inserted + 1, p + m.length);
            p += m.length;
        }
        return p;
    }

    // Literals and runs of one byte (matches at distance 1): no table is touched. Sixteen bytes
    // are compared with their left neighbours at once; where no four in a row equal theirs, the
    // first thirteen cannot start a run and leave as literals.
    std::size_t parse_runs(std::size_t p, std::size_t end) {
        while (p < end) {
            if (symbol_count >= block_symbols) end_block(p, false);
            const std::size_t available = filled - p;
#if KORVIDA_PNG_SSE2
            if (p > 0 && p + 16 <= end && symbol_count + 16 <= block_symbols) {
                const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&buffer[p]));
                const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&buffer[p - 1]));
                const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(here, left)));
                const unsigned starts = same & same >> 1 & same >> 2 & same >> 3 & 0x1FFFu;
                const std::size_t literals = starts == 0 ? 13 : static_cast<std::size_t>(std::countr_zero(starts));
                for (std::size_t k = 0; k < literals; ++k) literal(p + k);
                p += literals;
                if (starts == 0) continue;
            }
#endif
            if (p > 0 && available >= min_match && buffer[p] == buffer[p - 1]) {
                const std::size_t length = run_length(&buffer[p], std::min(max_match, available));
                if (length >= min_match) {
                    match({length, 1});
                    p += length;
                    continue;
                }
            }
            literal(p++);
        }
        return p;
    }

    BlockCosts costs(const Code<literal_symbols>& literals, const Code<distance_symbols>& distances,
                     std::uint64_t header_bits, std::size_t end) const {
        std::uint64_t dynamic = 3 + header_bits, fixed = 3;
        for (std::size_t s = 0; s < literal_symbols; ++s) {
            const std::uint64_t extra = s > 256 ? length_extra[s - 257] : 0;
            dynamic += literal_counts[s] * (literals.lengths[s] + extra);
            fixed += literal_counts[s] * (fixed_literals.lengths[s] + extra);
        }
        for (std::size_t s = 0; s < distance_symbols; ++s) {
            dynamic += distance_counts[s] * (std::uint64_t{distances.lengths[s]} + distance_extra[s]);
            fixed += distance_counts[s] * std::uint64_t{5u + distance_extra[s]};
        }
        if (!block_kept) return {dynamic, fixed};
        const std::size_t bytes = end - block_start;
        const std::uint64_t pieces = std::max<std::uint64_t>(1, (bytes + stored_piece - 1) / stored_piece);
        return {dynamic, fixed, pieces * (3 + 7 + 32) + 8 * std::uint64_t{bytes}};
    }

    // Closes the block of the symbols collected so far, which covers positions block_start..end.
    void end_block(std::size_t end, bool final) {
        literal_counts[end_of_block] = 1;
        const auto literals = code_for(literal_counts, 15);
        const auto distances = code_for(distance_counts, 15);

        // The dynamic header: both codes' lengths, trailing unused symbols dropped, run-length
        // coded with a third code of at most 7 bits.
        std::size_t literal_count = literal_symbols, distance_count = distance_symbols;
        while (literal_count > 257 && literals.lengths[literal_count - 1] == 0) --literal_count;
        while (distance_count > 1 && distances.lengths[distance_count - 1] == 0) --distance_count;
        std::vector<std::uint8_t> lengths(literals.lengths.begin(),
                                          literals.lengths.begin() + static_cast<std::ptrdiff_t>(literal_count));
        lengths.insert(lengths.end(), distances.lengths.begin(),
                       distances.lengths.begin() + static_cast<std::ptrdiff_t>(distance_count));
        const std::vector<LengthItem> items = run_lengths(lengths);
        std::array<std::uint32_t, code_length_symbols> item_counts{};
        for (const LengthItem& item : items) ++item_counts[item.symbol];
        const auto length_code = code_for(item_counts, 7);
        std::size_t order_count = code_length_symbols;
        while (order_count > 4 && length_code.lengths[code_length_order[order_count - 1]] == 0) --order_count;
        std::uint64_t header_bits = 14 + 3 * order_count;
        for (const LengthItem& item : items) header_bits += length_code.lengths[item.symbol] + item.extra_bits;

        const BlockCosts cost = costs(literals, distances, header_bits, end);
        const std::uint64_t cheapest = std::min({cost.dynamic, cost.fixed, cost.stored});
        const std::size_t used = output.size();
        output.resize(used + static_cast<std::size_t>(cheapest / 8) + 32);
        bits.at = output.data() + used;
        if (cheapest == cost.stored) {
            write_stored(end, final);
        } else if (cheapest == cost.fixed) {
            bits.put(final ? 3u : 2u, 3);
            write_symbols(fixed_literals, fixed_distances);
        } else {
            bits.put(final ? 5u : 4u, 3);
            bits.put(static_cast<std::uint32_t>(literal_count - 257), 5);
            bits.put(static_cast<std::uint32_t>(distance_count - 1), 5);
            bits.put(static_cast<std::uint32_t>(order_count - 4), 4);
            for (std::size_t i = 0; i < order_count; ++i) bits.put(length_code.lengths[code_length_order[i]], 3);
            for (const LengthItem& item : items) {
                bits.put(length_code.codes[item.symbol], length_code.lengths[item.symbol]);
                bits.put(item.extra, item.extra_bits);
            }
            write_symbols(literals, distances);
        }
        output.resize(static_cast<std::size_t>(bits.at - output.data()));

        symbol_count = 0;
        literal_counts.fill(0);
        distance_counts.fill(0);
        block_start = end;
        block_kept = true;
    }

    // The writer works on a copy: stores through its byte pointer could otherwise alias every
    // member and keep them out of registers.
    void write_symbols(const Code<literal_symbols>& literals, const Code<distance_symbols>& distances) {
        BitWriter out = bits;
        // Every match length's code and extra bits, joined once for the block.
        std::array<std::uint32_t, max_match + 1> length_bits;
        std::array<std::uint8_t, max_match + 1> length_count;
        for (std::size_t length = min_match; length <= max_match; ++length) {
            const std::size_t lc = length_codes[length];
            const std::size_t symbol = 257 + lc;
            length_bits[length] = literals.codes[symbol] | static_cast<std::uint32_t>(length - length_base[lc])
                                                               << literals.lengths[symbol];
            length_count[length] = static_cast<std::uint8_t>(literals.lengths[symbol] + length_extra[lc]);
        }
        // At most 15 + 5 and 15 + 13 bits a match, 2 x 15 for two literals: one flush each.
        for (std::size_t i = 0; i < symbol_count; ++i) {
            const Symbol s = symbols[i];
            if (s.distance == 0) {
                out.add(literals.codes[s.value], literals.lengths[s.value]);
                if (i + 1 < symbol_count && symbols[i + 1].distance == 0) {
                    const std::uint16_t next = symbols[++i].value;
                    out.add(literals.codes[next], literals.lengths[next]);
                }
                out.flush();
                continue;
            }
            out.add(length_bits[s.value], length_count[s.value]);
            const std::size_t dc = distance_code(s.distance);
            out.add(distances.codes[dc] | static_cast<std::uint32_t>(s.distance - distance_base[dc])
                                              << distances.lengths[dc],
                    distances.lengths[dc] + distance_extra[dc]);
            out.flush();
        }
        out.put(literals.codes[end_of_block], literals.lengths[end_of_block]);
        bits = out;
    }

    // The block's bytes as they are, in pieces of at most 65535 bytes.
    void write_stored(std::size_t end, bool final) {
        std::size_t from = block_start;
        do {
            const std::size_t n = std::min(stored_piece, end - from);
            const bool last = from + n == end;
            bits.put(final && last ? 1u : 0u, 3);
            bits.align();
            const std::uint8_t header[4] = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                                            static_cast<std::uint8_t>(~n), static_cast<std::uint8_t>(~n >> 8)};
            std::memcpy(bits.at, header, sizeof header);
            if (n > 0) std::memcpy(bits.at + sizeof header, &buffer[from], n);
            bits.at += sizeof header + n;
            from += n;
        } while (from < end);
    }

    // How many of wanted bytes fit in the buffer now, parsing and sliding it first when full.
    std::size_t room(std::size_t wanted) {
        if (filled == buffer_size) {
            parse(buffer_size - max_match, false);
            slide();
        }
        return std::min(wanted, buffer_size - filled);
    }

    // Moves the last window's worth of parsed bytes (and anything unparsed) to the front. A block
    // whose first bytes leave can no longer be stored as it is, which only matters for blocks of
    // noise, and those end long before. The chains hold stream positions, which stay put; only
    // every 256 MiB of input are they renumbered.
    void slide() {
        const std::size_t shift = parsed - window_size;
        if (block_start < shift) block_kept = false;
        std::memmove(buffer, buffer + shift, filled - shift);
        filled -= shift;
        parsed -= shift;
        block_start = block_start > shift ? block_start - shift : 0;
        origin += shift;
        if (origin > renumber_at) {
            const std::size_t by = origin & ~window_mask;  // keeps every position's slot
            const auto renumber = [by](std::uint32_t& v) { v = v > by ? static_cast<std::uint32_t>(v - by) : 0; };
            std::for_each(head, head + (std::size_t{1} << hash_bits), renumber);
            std::for_each(chain, chain + window_size, renumber);
            origin -= by;
        }
    }

    Part part;
    // The zlib header, for a whole stream and its first piece. CMF: deflate with a 32 KiB window;
    // FLG: the "fast" level, with check bits that make 0x785E a multiple of 31.
    std::vector<std::uint8_t> output;
};

Deflater::Deflater(Part part) : state_(std::make_unique<State>(part)) {}

std::uint32_t Deflater::adler() const { return state_->adler; }

Deflater::~Deflater() {
    state_->output.clear();
    state_->memory->output.swap(state_->output);
    give_back(std::move(state_->memory));
}

std::vector<std::uint8_t>& Deflater::out() { return state_->output; }

void Deflater::push(std::span<const std::uint8_t> bytes) {
    State& s = *state_;
    s.adler = adler32(bytes, s.adler);
    while (!bytes.empty()) {
        const std::size_t n = s.room(bytes.size());
        std::memcpy(&s.buffer[s.filled], bytes.data(), n);
        s.filled += n;
        bytes = bytes.subspan(n);
    }
}

// The Adler-32 of count zeros alone is 1 + (count << 16), modulo its base in each half.
void Deflater::push_zeros(std::size_t count) {
    State& s = *state_;
    s.adler = adler32_combine(s.adler, static_cast<std::uint32_t>((count % 65521) << 16 | 1), count);
    while (count > 0) {
        const std::size_t n = s.room(count);
        std::memset(&s.buffer[s.filled], 0, n);
        s.filled += n;
        count -= n;
    }
}

void Deflater::finish() {
    State& s = *state_;
    const bool ends_stream = s.part == Part::whole || s.part == Part::last;
    s.parse(s.filled, ends_stream);
    std::vector<std::uint8_t>& out = s.output;
    if (!ends_stream) s.end_block(s.filled, false);
    const std::size_t used = out.size();
    out.resize(used + 16);
    s.bits.at = out.data() + used;
    if (!ends_stream) {
        // An empty stored block: three header bits, then the byte boundary and LEN 0, NLEN 0xFFFF.
        s.bits.put(0, 3);
        s.bits.align();
        for (const std::uint8_t byte : {std::uint8_t{0x00}, std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t{0xFF}})
            *s.bits.at++ = byte;
    } else {
        s.bits.align();
    }
    if (s.part == Part::whole) {
        for (int shift = 24; shift >= 0; shift -= 8) *s.bits.at++ = static_cast<std::uint8_t>(s.adler >> shift);
    }
    out.resize(static_cast<std::size_t>(s.bits.at - out.data()));
}

}  // namespace png
