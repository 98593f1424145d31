/*
 * Walks a path's verbs in order and issues the matching cairo calls, then strokes or fills the
 * result. Points sit in one flat array with no link to their verbs, so a running index pairs them:
 * one for a move or line, three for a cubic, none for a close.
 */
#include "cairo_path.hpp"

#include <cstddef>

namespace path_fixture {

void replay(cairo_t* cr, const path_raster::Path& path) {
    using Verb = path_raster::Path::Verb;
    std::size_t k = 0;
    for (const Verb verb : path.verbs) {
        const path_raster::Point* p = path.points.data() + k;
        switch (verb) {
        case Verb::move:
            cairo_move_to(cr, p[0].x, p[0].y), k += 1;
            break;
        case Verb::line:
            cairo_line_to(cr, p[0].x, p[0].y), k += 1;
            break;
        case Verb::cubic:
            cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y), k += 3;
            break;
        case Verb::close:
            cairo_close_path(cr);
            break;
        }
    }
}

void draw(cairo_t* cr, const path_raster::Path& path, double width) {
    replay(cr, path);
    // cairo_stroke and cairo_fill both clear the current path, so a second draw on the same
    // context starts empty.
    if (width > 0) {
        cairo_set_line_width(cr, width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_miter_limit(cr, 4);
        cairo_stroke(cr);
    } else {
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr);
    }
}

}  // namespace path_fixture
