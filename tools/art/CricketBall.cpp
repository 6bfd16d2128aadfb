/*
 * Paints the ball in three steps, body, seams and highlight, with every offset and size a fraction
 * of the radius so that it scales as a whole.
 */
#include "art/CricketBall.h"

namespace art {

void FillCricketBall(Canvas& c, Vec2 m, float r) {
    c.Fill(Shape::Circle(m, r),
           Paint::Radial(
               m + Vec2{-r * 0.35f, r * 0.4f}, r * 1.6f,
               {{0, Colour::Hex("#ff7a66")}, {0.5f, Colour::Hex("#d3222c")}, {1, Colour::Hex("#7a0f17")}}));
    for (float off : {-0.08f, 0.08f}) {
        // The ellipse reaches well past the ball, so intersecting its outline with the ball's
        // circle keeps just the arc that crosses the leather.
        Shape seam = Shape::Outline(Shape::Ellipse(m + Vec2{r * 0.5f, off * r}, r * 0.85f, r * 1.5f, -0.5f),
                                    r * 0.05f);
        c.Fill(Shape::Intersect(seam, Shape::Circle(m, r)), Colour::Hex("#f6e9d2"));
    }
    c.FillSoft(Shape::Ellipse(m + Vec2{-r * 0.4f, r * 0.45f}, r * 0.25f, r * 0.13f, 0.6f),
               Colour{1, 1, 1, 0.8f}, r * 0.06f);
}

}  // namespace art
