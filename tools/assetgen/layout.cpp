/*
 * Projects placed quads to rectangles of the view, paints pictures to fit them, and joins the
 * results into packs and previews. A Place ties this together: paintAt maps a canvas onto its
 * rectangle, and Preview::render later fits the picture back into the same rectangle, so what was
 * painted at a view pixel shows there again. Pack::put encodes at once, while the offsets are
 * worked out when bytes is called.
 */
#include "layout.h"

#include <algorithm>

namespace ag {

Place menuPlace(double x, double y, double z, double sw, double sh) {
    double k = kFocalPx / z;
    return {400 + x * k, 300 - (y - 10) * k, 1.6 * sw * k, 1.6 * sh * k};
}

Place gamePlace(double x, double y, double z, double sw, double sh) {
    // r is -x because the camera looks toward -z, so a positive x lands left of 400. cross(f, r)
    // gives the up vector. The distance d must stay positive; a point behind the camera would come
    // out mirrored.
    Vec3 f = normalize({0, -100, -600}), r{-1, 0, 0}, u = cross(f, r);
    Vec3 p{x, y - 100, z};
    double d = dot(p, f), k = kFocalPx / d;
    return {400 + dot(p, r) * k, 300 - dot(p, u) * k, 1.6 * sw * k, 1.6 * sh * k};
}

Place printPlace(double x, double y, double sw, double sh) {
    return {printX(x), printY(y), 40 * sw, 40 * sh};
}

Image paintAt(const Place& pl, const std::function<void(Canvas&, cairo_t*)>& paint, double res) {
    int w = std::max(2, int(std::ceil(pl.w * res))), h = std::max(2, int(std::ceil(pl.h * res)));
    Canvas cv(w, h);
    // Rounding up makes the canvas a little larger than pl.w * res, so the scale comes from the
    // real size: 100.5 pixels at 1.25 give 126 and a scale of 1.2537, and the picture fills its
    // canvas to the edges.
    cairo_scale(cv.cr(), w / pl.w, h / pl.h);
    cairo_translate(cv.cr(), -pl.x0(), -pl.y0());
    paint(cv, cv.cr());
    return cv.image();
}

void Pack::put(int index, const Image& img, const std::string& label) {
    if (int(blocks_.size()) <= index) blocks_.resize(size_t(index) + 1);
    blocks_[size_t(index)] = encodePng(img);
    labelled_.emplace_back(label + " #" + std::to_string(index), img);
}

Bytes Pack::bytes() const {
    // Unused indices below the highest share one 1 x 1 clear picture.
    Bytes filler = encodePng(Image(1, 1));
    Bytes out(blocks_.size() * 8, 0);
    uint32_t fillerAt = 0;
    auto setEntry = [&](size_t i, uint32_t off, uint32_t size) {
        for (int k = 0; k < 4; ++k) {
            out[i * 8 + size_t(k)] = uint8_t(off >> (8 * k));
            out[i * 8 + 4 + size_t(k)] = uint8_t(size >> (8 * k));
        }
    };
    for (size_t i = 0; i < blocks_.size(); ++i) {
        if (blocks_[i].empty()) {
            // Zero can stand for "not yet written" because the table comes first, so no picture
            // starts at offset 0.
            if (!fillerAt) {
                fillerAt = uint32_t(out.size());
                out.insert(out.end(), filler.begin(), filler.end());
            }
            setEntry(i, fillerAt, uint32_t(filler.size()));
            continue;
        }
        setEntry(i, uint32_t(out.size()), uint32_t(blocks_[i].size()));
        out.insert(out.end(), blocks_[i].begin(), blocks_[i].end());
    }
    return out;
}

Image Preview::render() const {
    Canvas cv(800, 600);
    cairo_t* cr = cv.cr();
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    std::vector<const Item*> order;
    for (const Item& it : items)
        order.push_back(&it);
    // Equal depths keep their order of adding, so the later one ends on top.
    std::stable_sort(order.begin(), order.end(),
                     [](const Item* a, const Item* b) { return a->depth > b->depth; });
    for (const Item* it : order) {
        cairo_surface_t* s = toCairo(it->img);
        cairo_save(cr);
        cairo_translate(cr, it->pl.x0(), it->pl.y0());
        cairo_scale(cr, it->pl.w / it->img.w, it->pl.h / it->img.h);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint_with_alpha(cr, std::clamp(it->alpha, 0.0, 1.0));
        cairo_restore(cr);
        cairo_surface_destroy(s);
    }
    // texts as the game's font sets them: 0.6 units advance per scale unit plus spacing, capitals 1.22
    // units tall per scale unit hanging from y
    for (const Text& t : texts) {
        double adv = (0.6 * t.scale + t.spacing) * 25, cap = 1.22 * t.scaleY * 25;
        Font f{"DejaVu Sans Mono", true, cap / 0.73, 0};
        const double narrow = 0.597 * t.scale / t.scaleY; // the font's own narrowing, and the print's
        for (size_t i = 0; i < t.text.size(); ++i) {
            cairo_save(cr);
            double x = printX(t.x) + i * adv, y = printY(t.y);
            cairo_translate(cr, x, y);
            cairo_scale(cr, narrow, 1);
            drawText(cr, std::string(1, t.text[i]), f, 0, cap / 2 + 0.03 * t.scaleY * 25, Align::Left,
                     t.colour);
            cairo_restore(cr);
        }
    }
    return cv.image();
}

} // namespace ag
