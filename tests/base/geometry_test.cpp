/*
 * Checks integer and float rectangles, interval intersection, the 2D affine matrix and the 3-by-3
 * matrix against hand-worked values. ZX_RECT literals list left, top, right, bottom. The
 * CZX_FloatRect constructions here list left, right, bottom, top, the order expectFloatRect also
 * takes. Matrix fields are compared with a tolerance, looser for the translation terms e and f.
 */
#include "zx_geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

void expectRect(const ZX_RECT& r, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

void expectFloatRect(const CZX_FloatRect& r, float left, float right, float bottom, float top)
{
    EXPECT_FLOAT_EQ(r.left, left);
    EXPECT_FLOAT_EQ(r.right, right);
    EXPECT_FLOAT_EQ(r.bottom, bottom);
    EXPECT_FLOAT_EQ(r.top, top);
}

void expectMatrix(const CZX_Matrix& m, float a, float b, float c, float d, float e, float f)
{
    EXPECT_NEAR(m.a, a, 1e-6);
    EXPECT_NEAR(m.b, b, 1e-6);
    EXPECT_NEAR(m.c, c, 1e-6);
    EXPECT_NEAR(m.d, d, 1e-6);
    EXPECT_NEAR(m.e, e, 1e-5);
    EXPECT_NEAR(m.f, f, 1e-5);
}

TEST(IntRect, NormalizeIntersectUnion)
{
    ZX_RECT r = {5, 10, 1, 2};
    r.Normalize();
    expectRect(r, 1, 2, 5, 10);

    ZX_RECT apart = {0, 0, 2, 2};
    apart.Intersect({3, 3, 4, 4});
    expectRect(apart, 0, 0, 0, 0);

    // Rects sharing only an edge keep a zero-width strip at x = 2 instead of being emptied.
    ZX_RECT touching = {0, 0, 2, 2};
    touching.Intersect({2, 0, 4, 2});
    expectRect(touching, 2, 0, 2, 2);

    // This rect is normalised too: [0,4] by [0,4] meets [2,6] by [1,6] in 2, 1, 4, 4.
    ZX_RECT overlap = {4, 4, 0, 0};
    overlap.Intersect({6, 6, 2, 1}); // the other is read as its min and max
    expectRect(overlap, 2, 1, 4, 4);

    ZX_RECT both = {0, 0, 1, 1};
    both.Union({5, 6, 3, 2});
    expectRect(both, 0, 0, 5, 6);
}

TEST(IntRect, Valid)
{
    // Valid fails exactly where right - left or bottom - top overflows int32. INT32_MAX - (-1) and
    // 1 - INT32_MIN overflow, while INT32_MIN - 0 still fits.
    EXPECT_TRUE((ZX_RECT{0, 0, INT32_MAX, INT32_MAX}.Valid()));
    EXPECT_FALSE((ZX_RECT{-1, 0, INT32_MAX, 0}.Valid()));
    EXPECT_FALSE((ZX_RECT{0, INT32_MIN, 0, 1}.Valid()));
    EXPECT_TRUE((ZX_RECT{0, 0, INT32_MIN, 0}.Valid()));
}

TEST(Interval, Intersection)
{
    float low = -1;
    float high = -1;
    // Intervals meeting only at 1 give false and leave the outputs untouched, so low keeps -1.
    EXPECT_FALSE(GetIntersection(0, 1, 1, 2, low, high));
    EXPECT_EQ(low, -1);
    EXPECT_TRUE(GetIntersection(0, 2, 1, 3, low, high));
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 2);
}

TEST(FloatRect, FromIntRectAndIntersect)
{
    // The int rect's top, 2, becomes the float rect's bottom.
    expectFloatRect(CZX_FloatRect(ZX_RECT{1, 2, 3, 4}), 1, 3, 2, 4);

    CZX_FloatRect r(0, 4, 0, 4);
    r.Intersect(CZX_FloatRect(3, 1, 5, 2));
    expectFloatRect(r, 1, 3, 2, 4);
    r.Intersect(CZX_FloatRect(10, 11, 10, 11));
    expectFloatRect(r, 0, 0, 0, 0);

    // Union normalises both sides: [1,2] by [1,2] with [-1,0] by [4,5] gives x from -1 to 2 and y
    // from 1 to 5.
    CZX_FloatRect u(2, 1, 2, 1);
    u.Union(CZX_FloatRect(-1, 0, 5, 4));
    expectFloatRect(u, -1, 2, 1, 5);
}

TEST(FloatRect, IntegerRects)
{
    CZX_FloatRect r(0.2f, 2.7f, 1.5f, 3.1f);
    // The outer rect floors left and bottom and ceils right and top, so 0.2, 1.5, 2.7, 3.1 give 0,
    // 1, 3, 4; the inner one does the reverse, giving 1, 2, 2, 3.
    expectRect(r.GetOutterRect(), 0, 1, 3, 4);
    expectRect(r.GetInnerRect(), 1, 2, 2, 3);
    expectRect(CZX_FloatRect(0.4f, 2.6f, 0, 1).GetClosestRect(), 0, 0, 3, 1);
    expectRect(CZX_FloatRect(0.9f, 1.9f, -0.5f, 0.4f).GetClosestRect(), 1, -1, 2, 0);
    // Edges beyond int32 clamp to its limits, and a NaN edge comes out as 0.
    expectRect(CZX_FloatRect(-1e10f, 1e10f, -3e9f, 3e9f).GetOutterRect(), INT32_MIN, INT32_MIN,
               INT32_MAX, INT32_MAX);
    expectRect(CZX_FloatRect(NAN, 1, 0, 1).GetOutterRect(), 0, 0, 1, 1);
}

TEST(FloatRect, ContainsAndBoxes)
{
    CZX_FloatRect r(0, 10, 0, 10);
    // Edges count as inside, and a rect given upside down is still contained.
    EXPECT_TRUE(r.Contains(CZX_FloatRect(0, 10, 10, 0)));
    EXPECT_FALSE(r.Contains(CZX_FloatRect(0, 10.5f, 0, 10)));
    EXPECT_TRUE(r.Contains(10, 0));
    EXPECT_FALSE(r.Contains(-0.1f, 5));

    const CZX_PointF points[] = {{3, -1}, {-2, 4}, {1, 1}};
    expectFloatRect(CZX_FloatRect::GetBBox(points, 3), -2, 3, -1, 4);
    expectFloatRect(CZX_FloatRect::GetBBox(points, 0), 0, 0, 0, 0);

    CZX_FloatRect grown(0, 1, 0, 1);
    grown.UpdateRect(5, -2);
    expectFloatRect(grown, 0, 5, -2, 1);
}

TEST(FloatRect, Substract4)
{
    CZX_FloatRect out[4];
    CZX_FloatRect r(0, 10, 0, 10);
    CZX_FloatRect inside(2, 8, 2, 8);
    // The four pieces do not overlap: a full-height left strip, then top, right and bottom strips.
    // Their areas 20 + 16 + 16 + 12 = 64 are 100 minus the hole's 36.
    ASSERT_EQ(r.Substract4(inside, out), 4);
    expectFloatRect(out[0], 0, 2, 0, 10);
    expectFloatRect(out[1], 2, 10, 8, 10);
    expectFloatRect(out[2], 8, 10, 0, 8);
    expectFloatRect(out[3], 2, 8, 0, 2);

    CZX_FloatRect cover(-1, 11, -1, 11);
    EXPECT_EQ(r.Substract4(cover, out), 0);

    // A cut given upside down is normalised in place.
    CZX_FloatRect right(5, 20, 20, -5);
    ASSERT_EQ(r.Substract4(right, out), 1);
    expectFloatRect(right, 5, 20, -5, 20);
    expectFloatRect(out[0], 0, 5, 0, 10);
}

TEST(FloatRect, Adjacency)
{
    CZX_FloatRect a(0, 10, 0, 10);
    // With the trailing arguments 1, 2, 0, a gap of 2 between x = 10 and x = 12 counts as adjacent
    // and a gap of 3 does not, in either argument order.
    EXPECT_TRUE(ZX_IsRectAdjacent(a, CZX_FloatRect(12, 20, 0.5f, 10.5f), 1, 2, 0));
    EXPECT_TRUE(ZX_IsRectAdjacent(CZX_FloatRect(12, 20, 0.5f, 10.5f), a, 1, 2, 0));
    EXPECT_FALSE(ZX_IsRectAdjacent(a, CZX_FloatRect(13, 20, 0, 10), 1, 2, 0));
    EXPECT_FALSE(ZX_IsRectAdjacent(CZX_FloatRect(13, 20, 0, 10), a, 1, 2, 0));
    EXPECT_FALSE(ZX_IsRectAdjacent(a, CZX_FloatRect(5, 15, 3, 10), 1, 2, 0));   // centre off
    EXPECT_FALSE(ZX_IsRectAdjacent(a, CZX_FloatRect(5, 15, 2, 8), 1.5f, 2, 0)); // height off
    EXPECT_TRUE(ZX_IsRectAdjacent(a, CZX_FloatRect(0, 10, -8, -1), 0, 1, 1));
    EXPECT_TRUE(ZX_IsRectAdjacent(a, CZX_FloatRect(2, 3, 2, 3), 0, 0, 0));      // contained
    EXPECT_FALSE(ZX_IsRectAdjacent(a, CZX_FloatRect(10, 0, 0, 10), 1, 1, 0));   // not normalised
    EXPECT_FALSE(ZX_IsRectAdjacent(a, a, -1, 1, 0));
    EXPECT_FALSE(ZX_IsRectAdjacent(a, a, 1, 1, 2));
}

TEST(Matrix, Concat)
{
    CZX_Matrix translate(1, 0, 0, 1, 10, 0);
    // Concat applies its argument after this matrix, so the translation is scaled too, 10 * 2 =
    // 20; with true it applies first and e stays 10.
    translate.Concat(CZX_Matrix(2, 0, 0, 2, 0, 0));
    expectMatrix(translate, 2, 0, 0, 2, 20, 0);

    CZX_Matrix prepended(1, 0, 0, 1, 10, 0);
    prepended.Concat(2, 0, 0, 2, 0, 0, true);
    expectMatrix(prepended, 2, 0, 0, 2, 10, 0);

    CZX_Matrix self(1, 2, 3, 4, 5, 6);
    // Concatenating with itself squares it: a = 1*1 + 2*3 = 7, e = 5*1 + 6*3 + 5 = 28, f = 5*2 +
    // 6*4 + 6 = 40.
    self.Concat(self);
    expectMatrix(self, 7, 10, 15, 22, 28, 40);
}

TEST(Matrix, Inverse)
{
    CZX_Matrix singular(1, 2, 2, 4, 5, 6);
    CZX_Matrix m(3, 3, 3, 3, 3, 3);
    // The determinant 1*4 - 2*2 is 0, so SetReverse leaves m as it was.
    m.SetReverse(singular);
    expectMatrix(m, 3, 3, 3, 3, 3, 3);

    CZX_Matrix scaled(2, 0, 0, 4, 10, 20);
    // Inverting the scale and shift gives 1/2 and 1/4, with e = -10/2 and f = -20/4, both -5; the
    // same works in place.
    m.SetReverse(scaled);
    expectMatrix(m, 0.5f, 0, 0, 0.25f, -5, -5);
    scaled.SetReverse(scaled);
    expectMatrix(scaled, 0.5f, 0, 0, 0.25f, -5, -5);

    CZX_Matrix undo(2, 0, 0, 4, 10, 20);
    undo.ConcatInverse(CZX_Matrix(2, 0, 0, 4, 10, 20));
    expectMatrix(undo, 1, 0, 0, 1, 0, 0);
    undo.ConcatInverse(singular);
    expectMatrix(undo, 1, 0, 0, 1, 0, 0);

    // A determinant of 1e-4 passes and 9e-5 does not.
    EXPECT_TRUE(CZX_Matrix(0.01f, 0, 0, 0.01f, 0, 0).IsInvertible());
    EXPECT_FALSE(CZX_Matrix(0.009f, 0, 0, 0.01f, 0, 0).IsInvertible());
}

TEST(Matrix, Shapes)
{
    EXPECT_TRUE(CZX_Matrix(0, 1, -1, 0, 0, 0).Is90Rotated());
    EXPECT_FALSE(CZX_Matrix().Is90Rotated());
    EXPECT_TRUE(CZX_Matrix(2, 0, 0, 3, 0, 0).IsScaled());
    EXPECT_FALSE(CZX_Matrix(2, 0.1f, 0, 3, 0, 0).IsScaled());
}

TEST(Matrix, Operations)
{
    CZX_Matrix m(2, 0, 0, 2, 1, 1);
    // Translate appends, adding 3 and 4 to e and f; with true it prepends, so (1, 1) is scaled by
    // 2 first, giving 6 and 7.
    m.Translate(3, 4);
    expectMatrix(m, 2, 0, 0, 2, 4, 5);
    m.Translate(1, 1, true);
    expectMatrix(m, 2, 0, 0, 2, 6, 7);

    CZX_Matrix s(1, 2, 3, 4, 5, 6);
    // Appended scaling multiplies a, c, e by 2 and b, d, f by 3; prepended scaling multiplies a, b
    // by 2 and c, d by 3, leaving e and f.
    s.Scale(2, 3);
    expectMatrix(s, 2, 6, 6, 12, 10, 18);
    CZX_Matrix sp(1, 2, 3, 4, 5, 6);
    sp.Scale(2, 3, true);
    expectMatrix(sp, 2, 4, 9, 12, 5, 6);

    CZX_Matrix r;
    r.Rotate(float(M_PI / 2));
    expectMatrix(r, 0, 1, -1, 0, 0, 0);

    CZX_Matrix at;
    at.RotateAt(float(M_PI), 1, 1, true);
    float x = 2;
    float y = 1;
    at.TransformPoint(x, y);
    EXPECT_NEAR(x, 0, 1e-5);
    EXPECT_NEAR(y, 1, 1e-5);

    CZX_Matrix shear;
    shear.Shear(float(M_PI / 4), 0);
    expectMatrix(shear, 1, 1, 0, 1, 0, 0);
}

TEST(Matrix, MatchRect)
{
    CZX_Matrix m;
    // Maps the second rect onto the first: widths 10 to 20 and heights 5 to 10 both give scale 2,
    // and e = 10. A zero-width source uses x scale 1, with e = 10 - 3 = 7.
    m.MatchRect(CZX_FloatRect(10, 30, 0, 10), CZX_FloatRect(0, 10, 0, 5));
    expectMatrix(m, 2, 0, 0, 2, 10, 0);
    m.MatchRect(CZX_FloatRect(10, 30, 0, 10), CZX_FloatRect(3, 3, 0, 5));
    EXPECT_EQ(m.a, 1);
    EXPECT_EQ(m.e, 7);
}

TEST(Matrix, Units)
{
    CZX_Matrix m(3, 4, 0, 2, 0, 0);
    // The x unit is the length of (a, b), sqrt(9 + 16) = 5, the y unit that of (c, d), 2, and the
    // area |ad - bc| = 6.
    EXPECT_FLOAT_EQ(m.GetXUnit(), 5);
    EXPECT_FLOAT_EQ(m.GetYUnit(), 2);
    EXPECT_FLOAT_EQ(m.GetUnitArea(), 6);
    EXPECT_FLOAT_EQ(CZX_Matrix(0, -4, 1, 0, 0, 0).GetXUnit(), 4);
    // TransformDistance of 2 gives 7, matching 2 times the mean unit (5 + 2) / 2. The vector (1,
    // 1) maps to (3, 6), whose length 6.7 rounds to 7 in the integer form. An overflowing integer
    // distance clamps to INT32_MAX.
    EXPECT_FLOAT_EQ(m.TransformDistance(2.0f), 7);
    EXPECT_FLOAT_EQ(m.TransformXDistance(2.0f), 10);
    EXPECT_FLOAT_EQ(m.TransformYDistance(3.0f), 6);
    EXPECT_FLOAT_EQ(m.TransformDistance(1.0f, 1.0f), std::sqrt(9.0f + 36.0f));
    EXPECT_EQ(m.TransformDistance(1, 1), 7);
    EXPECT_EQ(CZX_Matrix(1e30f, 0, 0, 1, 0, 0).TransformXDistance(int32_t(10)), INT32_MAX);

    CZX_Matrix shift(2, 0, 0, -1, 5, 5);
    // The unit square spans x 5 to 7 and, with d = -1, y 4 to 5.
    expectFloatRect(shift.GetUnitRect(), 5, 7, 4, 5);
    CZX_RectF box;
    shift.GetUnitRect(box);
    EXPECT_FLOAT_EQ(box.left, 5);
    EXPECT_FLOAT_EQ(box.top, 4);
    EXPECT_FLOAT_EQ(box.width, 2);
    EXPECT_FLOAT_EQ(box.height, 1);
    CZX_ParallelogramF prl;
    shift.GetUnitParallelogram(prl);
    EXPECT_FLOAT_EQ(prl.x, 5);
    EXPECT_FLOAT_EQ(prl.x1, 2);
    EXPECT_FLOAT_EQ(prl.y2, -1);
}

TEST(Matrix, TransformPointsAndVectors)
{
    CZX_Matrix m(1, 2, 3, 4, 5, 6);
    int32_t x = 1;
    int32_t y = 1;
    // x = 1 + 3 + 5 = 9 and y = 2 + 4 + 6 = 12.
    m.TransformPoint(x, y);
    EXPECT_EQ(x, 9);
    EXPECT_EQ(y, 12);

    CZX_Matrix half(0.5f, 0, 0, 0.5f, 0, 0);
    CZX_Point points[] = {{1, -1}, {3, 4}};
    half.TransformPoints(points, 2);
    EXPECT_EQ(points[0].x, 1); // 0.5 rounds away from zero
    EXPECT_EQ(points[0].y, -1);
    EXPECT_EQ(points[1].x, 2);
    half.TransformPoints(points, 0);
    EXPECT_EQ(points[1].x, 2);

    CZX_VectorF v{1, 1};
    // Vectors ignore translation: (1 + 3, 2 + 4) = (4, 6).
    m.TransformVector(v);
    EXPECT_FLOAT_EQ(v.x, 4);
    EXPECT_FLOAT_EQ(v.y, 6);
}

TEST(Matrix, TransformRects)
{
    CZX_Matrix identity;
    ZX_RECT r = {0, 0, 10, 5};
    identity.TransformRect(r);
    // For a ZX_RECT the result has top and bottom swapped, top holding the larger y.
    expectRect(r, 0, 5, 10, 0);

    CZX_Matrix rotate(0, 1, -1, 0, 0, 0);
    float left = 0, right = 2, top = 1, bottom = 0;
    // The rotation maps (x, y) to (-y, x), so x in [0, 2] and y in [0, 1] become x in [-1, 0] and
    // y in [0, 2].
    rotate.TransformRect(left, right, top, bottom);
    EXPECT_FLOAT_EQ(left, -1);
    EXPECT_FLOAT_EQ(right, 0);
    EXPECT_FLOAT_EQ(bottom, 0);
    EXPECT_FLOAT_EQ(top, 2);

    CZX_Matrix scale(1.5f, 0, 0, 1.5f, 0.2f, 0);
    CZX_Rect box{1, 1, 3, 3};
    scale.TransformRect(box);
    EXPECT_EQ(box.left, 2);   // 1.7
    EXPECT_EQ(box.top, 2);    // 1.5
    EXPECT_EQ(box.width, 5);  // 4.5, not 6 - 2
    EXPECT_EQ(box.height, 5);

    CZX_RoundRectF round{0, 0, 2, 2, 1, 1};
    CZX_Matrix stretch(3, 0, 0, 2, 0, 0);
    stretch.TransformRoundRect(round);
    EXPECT_FLOAT_EQ(round.width, 6);
    EXPECT_FLOAT_EQ(round.xRadius, 3);
    EXPECT_FLOAT_EQ(round.yRadius, 2);

    CZX_Parallelogram prl{1, 1, 1, 0, 0, 1};
    stretch.TransformParallelogram(prl);
    EXPECT_EQ(prl.x, 3);
    EXPECT_EQ(prl.y, 2);
    EXPECT_EQ(prl.x1, 3);
    EXPECT_EQ(prl.y2, 2);

    CZX_FloatRect f(0, 1, 0, 1);
    f.Transform(&stretch);
    expectFloatRect(f, 0, 3, 0, 2);
    f.Transform(nullptr);
    expectFloatRect(f, 0, 3, 0, 2);
}

TEST(Matrix3by3, InverseMultiplyTransform)
{
    CZX_Matrix_3by3 m{2, 0, 0, 0, 4, 0, 1, 2, 1};
    // The product is checked field by field, reading a to i as nine consecutive floats.
    CZX_Matrix_3by3 product = m.Multiply(m.Inverse());
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float* values = &product.a;
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(values[i], identity[i], 1e-6) << i;

    CZX_Matrix_3by3 tiny{1e-4f, 0, 0, 0, 1e-4f, 0, 0, 0, 1};
    // A determinant of 1e-8 makes Inverse return zeros.
    CZX_Matrix_3by3 zero = tiny.Inverse();
    EXPECT_EQ(zero.a, 0);
    EXPECT_EQ(zero.i, 0);

    // Each result is one row times the vector: 2 + 0 + 0, 0 + 4 + 0, 1 + 2 + 1.
    CZX_Vector_3by1 v = m.TransformVector({1, 1, 1});
    EXPECT_FLOAT_EQ(v.x, 2);
    EXPECT_FLOAT_EQ(v.y, 4);
    EXPECT_FLOAT_EQ(v.z, 4);
}

} // namespace
