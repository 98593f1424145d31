/*
 * Applies edits to a document's current state and keeps the snapshots behind undo and redo. An
 * edit first rejects input it cannot use, then calls checkpoint, then changes the current state,
 * so a rejected edit leaves no undo step. Undo and redo move whole states between the current one
 * and the two lists. Pixel buffers are shared by pointer among states, so cropping or turning
 * builds new buffers and swaps the pointers, which leaves the snapshots as they were.
 */
#include "editor/document.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "image/image_ops.hpp"

namespace document {
namespace {

// The bitmap of an image or text mark; shapes have none.
const Pixels* bitmap_of(const Content& content) {
    if (const auto* picture = std::get_if<Image>(&content)) return &picture->bitmap;
    if (const auto* label = std::get_if<Text>(&content)) return &label->bitmap;
    return nullptr;
}

// Testing against max - b before adding keeps the sum from wrapping; a wrapped total would look
// small and defeat the byte limit.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    return a > max - b ? max : a + b;
}

// Drops the oldest snapshots until at most history_entries remain and the distinct pixel buffers
// they hold stay within history_bytes, walking from the newest down. The newest snapshot is kept
// even when it alone is over the budget.
void prune(std::vector<State>& history) {
    const std::size_t n = history.size();
    const std::size_t lower = n >= history_entries ? n - history_entries : 0;
    std::unordered_set<const image::Image*> counted;
    std::uint64_t total = 0;
    const auto count = [&](const Pixels& buffer) {
        // Buffers are told apart by address, so one shared by ten snapshots is charged once.
        if (buffer && counted.insert(buffer.get()).second)
            total = saturating_add(total, image::byte_size(buffer->width, buffer->height));
    };
    // The test compares before the decrement, so the body sees n - 1 down to lower, and an empty
    // history never enters it.
    for (std::size_t k = n; k-- > lower;) {
        const State& entry = history[k];
        count(entry.image);
        for (const Item& item : entry.items) {
            if (const Pixels* bitmap = bitmap_of(item.content)) count(*bitmap);
        }
        // Entry k broke the budget, so it goes with all older ones. With three snapshots holding
        // separate buffers of 60,000,000 bytes, the total reaches 180,000,000 at k = 0 and just
        // the oldest is erased.
        if (total > history_bytes && k != n - 1) {
            history.erase(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(k + 1));
            return;
        }
    }
    history.erase(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(lower));
}

void shift(Item& item, float dx, float dy) {
    for (Point& p : item.points) {
        p.x += dx;
        p.y += dy;
    }
    if (auto* label = std::get_if<Text>(&item.content); label && label->tail) {
        label->tail->x += dx;
        label->tail->y += dy;
    }
}

}  // namespace

Document::Document(image::Image base)
    : current{std::nullopt, {}, std::make_shared<const image::Image>(std::move(base))} {}

void Document::checkpoint() {
    // A new edit starts from the current state, so the undone states no longer follow from it.
    redo_list.clear();
    undo_list.push_back(current);  // copies the marks; the pixel buffers are shared, not copied
    prune(undo_list);
}

void Document::add(Item item) {
    if (item.points.empty()) return;
    checkpoint();
    current.items.push_back(std::move(item));
    current.selected = current.items.size() - 1;
}

void Document::undo() {
    if (undo_list.empty()) return;
    redo_list.push_back(std::move(current));
    current = std::move(undo_list.back());
    undo_list.pop_back();
}

void Document::redo() {
    if (redo_list.empty()) return;
    // This puts back an entry that an undo took off, so the list stays within its entry limit
    // without pruning.
    undo_list.push_back(std::move(current));
    current = std::move(redo_list.back());
    redo_list.pop_back();
}

void Document::remove_selected() {
    if (!current.selected || *current.selected >= current.items.size()) return;
    checkpoint();
    current.items.erase(current.items.begin() + static_cast<std::ptrdiff_t>(*current.selected));
    // After the erase the old index would name the following mark, or none.
    current.selected.reset();
}

void Document::translate(std::size_t index, float dx, float dy) {
    if (index >= current.items.size()) return;
    checkpoint();
    shift(current.items[index], dx, dy);
}

void Document::crop(Point a, Point b) {
    // A NaN corner names no pixel, and clamping cannot turn it into one.
    if (std::isnan(a.x) || std::isnan(a.y) || std::isnan(b.x) || std::isnan(b.y)) return;
    const image::Image& base = *current.image;
    // Rounding outwards keeps partly covered pixels: corners (10.6, 5) and (2.3, 20.1) on a large
    // enough image give left 2, top 5, right 11 and bottom 21.
    const std::uint32_t left = image::clamp_edge(std::floor(std::min(a.x, b.x)), base.width);
    const std::uint32_t top = image::clamp_edge(std::floor(std::min(a.y, b.y)), base.height);
    const std::uint32_t right = image::clamp_edge(std::ceil(std::max(a.x, b.x)), base.width);
    const std::uint32_t bottom = image::clamp_edge(std::ceil(std::max(a.y, b.y)), base.height);
    if (right <= left || bottom <= top) return;
    const std::uint32_t width = right - left;
    const std::uint32_t height = bottom - top;
    if (width == base.width && height == base.height) return;

    checkpoint();
    current.image = std::make_shared<const image::Image>(image::crop(base, left, top, width, height));
    // Converted to float before negating, since negating the unsigned edge would wrap. Marks
    // outside the kept area stay in the list, with coordinates beyond the image.
    const float dx = -static_cast<float>(left);
    const float dy = -static_cast<float>(top);
    for (Item& item : current.items) shift(item, dx, dy);
}

void Document::replace(std::size_t index, Item item) {
    if (index >= current.items.size() || item.points.empty()) return;
    checkpoint();
    current.items[index] = std::move(item);
}

void Document::rotate() { transform(Turn::clockwise); }

void Document::transform(Turn turn) {
    checkpoint();
    const image::Image& base = *current.image;
    const auto w = static_cast<float>(base.width);
    const auto h = static_cast<float>(base.height);
    const auto move = [turn, w, h](Point& p) {
        switch (turn) {
        case Turn::clockwise:
            // Both coordinates are read before p is written. On an image 100 wide and 40 high,
            // (10, 5) goes to (35, 10).
            p = Point{h - p.y, p.x};
            return;
        case Turn::counter_clockwise:
            p = Point{p.y, w - p.x};
            return;
        case Turn::flip_horizontal:
            p.x = w - p.x;
            return;
        case Turn::flip_vertical:
            p.y = h - p.y;
            return;
        }
    };
    const auto turned_image = [turn](const image::Image& source) {
        switch (turn) {
        case Turn::clockwise:
            return image::rotate_cw(source);
        case Turn::counter_clockwise:
            return image::rotate_ccw(source);
        case Turn::flip_horizontal:
            return image::flip_horizontal(source);
        case Turn::flip_vertical:
            return image::flip_vertical(source);
        }
        return source;
    };
    current.image = std::make_shared<const image::Image>(turned_image(base));
    // A bitmap shared by several marks stays one buffer after the turn.
    std::unordered_map<const image::Image*, Pixels> turned;
    const auto turn_bitmap = [&](Pixels& bitmap) {
        if (!bitmap) return;
        // The first sight of a buffer inserts a null entry, which the next line fills. The raw
        // addresses stay unique as keys because the snapshot just taken keeps the old buffers
        // alive while the marks let go of them.
        Pixels& copy = turned[bitmap.get()];
        if (!copy) copy = std::make_shared<const image::Image>(turned_image(*bitmap));
        bitmap = copy;
    };
    for (Item& item : current.items) {
        std::for_each(item.points.begin(), item.points.end(), move);
        if (auto* picture = std::get_if<Image>(&item.content)) turn_bitmap(picture->bitmap);
        if (auto* label = std::get_if<Text>(&item.content)) {
            turn_bitmap(label->bitmap);
            if (label->tail) move(*label->tail);
        }
    }
}

}  // namespace document
