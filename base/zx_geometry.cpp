/*
 * Implements the rectangle, interval and matrix operations declared in the header. Integer and
 * float rectangles normalise themselves before Intersect and Union, and the per-axis helpers
 * accept the other rectangle's ends in either order. The affine matrix works on row vectors, so
 * Concat multiplies in the order in which points are mapped. Every rectangle transform goes
 * through mappedBounds, which maps all four corners and keeps their axis-aligned bounds. Integer
 * overloads convert to float, reuse the float path and round each result with ZXSYS_round.
 */
#include "zx_geometry.h"

#include "zx_system.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// A whole float as int, saturating at the 32-bit limits; NaN gives 0.
// Rounding leaves a whole value as it is.
int32_t saturate(float wholeValue)
{
    return ZXSYS_round(wholeValue);
}

// Puts the two values in ascending order; a comparison with NaN is false, so such a pair stays as
// it is.
template <typename T>
void sortPair(T& low, T& high)
{
    if (low > high)
        std::swap(low, high);
}

// One axis of Intersect: [low, high] narrowed to the other interval, whose
// ends may come in either order.
template <typename T>
void intersectAxis(T& low, T& high, T otherLow, T otherHigh)
{
    // The caller has already sorted low and high. A result with low above high means the axes do
    // not overlap.
    low = std::max(low, std::min(otherLow, otherHigh));
    high = std::min(high, std::max(otherLow, otherHigh));
}

// One axis of Union.
template <typename T>
void uniteAxis(T& low, T& high, T otherLow, T otherHigh)
{
    // The initializer-list forms of min and max take both of the other ends, so an unsorted other
    // interval still widens this one correctly.
    low = std::min({low, otherLow, otherHigh});
    high = std::max({high, otherLow, otherHigh});
}

// One axis of GetClosestRect: the integer interval of the same length that
// lies closest to (low, high).
void closestInterval(float low, float high, int32_t& start, int32_t& end)
{
    // Example: low 0.8 and high 1.5 give length 1, below 0 and above 1. errorBelow is 0.8 + 0.5 =
    // 1.3 and errorAbove is 0.2 + 0.5 = 0.7, so the result is [1, 2]. On a tie the lower start
    // wins, because the test is strict.
    float length = std::ceil(high - low);
    float below = std::floor(low);
    float above = std::ceil(low);
    float errorBelow = (low - below) + std::fabs(high - below - length);
    float errorAbove = (above - low) + std::fabs(high - above - length);
    float first = errorBelow > errorAbove ? above : below;
    start = saturate(first);
    end = saturate(first + length);
    // A high below low gives a negative length, so end falls below start; sorting restores the
    // order.
    sortPair(start, end);
}

struct Bounds {
    float minX;
    float maxX;
    float minY;
    float maxY;
};

// A rotation or shear can make any corner extreme, so all four corners are mapped and their
// minimum and maximum are taken on each axis.
Bounds mappedBounds(const CZX_Matrix& m, float x0, float x1, float y0, float y1)
{
    float xs[4] = {x0, x0, x1, x1};
    float ys[4] = {y0, y1, y0, y1};
    for (int i = 0; i < 4; ++i)
        m.TransformPoint(xs[i], ys[i]);
    return {*std::min_element(xs, xs + 4), *std::max_element(xs, xs + 4),
            *std::min_element(ys, ys + 4), *std::max_element(ys, ys + 4)};
}

} // namespace

// Afterwards left <= right and top <= bottom; the integer rectangle keeps top as the smaller y.
void ZX_RECT::Normalize()
{
    sortPair(left, right);
    sortPair(top, bottom);
}

void ZX_RECT::Intersect(const ZX_RECT& other)
{
    Normalize();
    intersectAxis(left, right, other.left, other.right);
    intersectAxis(top, bottom, other.top, other.bottom);
    if (left > right || top > bottom)
        left = top = right = bottom = 0;
}

// Because the other rectangle's ends always join the bounds, a union with an all-zero rectangle
// stretches this one to include the origin.
void ZX_RECT::Union(const ZX_RECT& other)
{
    Normalize();
    uniteAxis(left, right, other.left, other.right);
    uniteAxis(top, bottom, other.top, other.bottom);
}

bool ZX_RECT::Valid() const
{
    // The difference is taken in 64 bits so that it cannot overflow. left = INT32_MIN with right =
    // INT32_MAX gives 4294967295, which is out of range, so the result is false.
    int64_t width = int64_t(right) - left;
    int64_t height = int64_t(bottom) - top;
    return width >= INT32_MIN && width <= INT32_MAX && height >= INT32_MIN && height <= INT32_MAX;
}

bool GetIntersection(float low1, float high1, float low2, float high2, float& low, float& high)
{
    // Each interval is expected to have low <= high. [0, 2] and [2, 5] return false, and low and
    // high are left untouched whenever the result is false.
    if (low2 >= high1 || low1 >= high2)
        return false;
    low = std::max(low1, low2);
    high = std::min(high1, high2);
    return true;
}

// The integer top goes into the float bottom, so a normalised integer rectangle (top <= bottom)
// becomes a float rectangle with bottom <= top.
CZX_FloatRect::CZX_FloatRect(const ZX_RECT& rect)
    : left(float(rect.left)), right(float(rect.right)), bottom(float(rect.top)),
      top(float(rect.bottom))
{
}

void CZX_FloatRect::Normalize()
{
    sortPair(left, right);
    sortPair(bottom, top);
}

void CZX_FloatRect::Intersect(const CZX_FloatRect& other)
{
    Normalize();
    intersectAxis(left, right, other.left, other.right);
    intersectAxis(bottom, top, other.bottom, other.top);
    if (left > right || bottom > top)
        left = right = bottom = top = 0;
}

void CZX_FloatRect::Union(const CZX_FloatRect& other)
{
    Normalize();
    uniteAxis(left, right, other.left, other.right);
    uniteAxis(bottom, top, other.bottom, other.top);
}

// A null matrix leaves the rectangle as it is. Otherwise the result is the normalised bounding box
// of the four mapped corners.
void CZX_FloatRect::Transform(const CZX_Matrix* pMatrix)
{
    if (pMatrix)
        pMatrix->TransformRect(left, right, top, bottom);
}

// Example: this [0,10]x[0,10] and cut [2,5]x[3,6] give four pieces. They are the full-height strip
// [0,2]x[0,10], the strip [2,10]x[6,10] above the cut, the strip [5,10]x[0,6] to its right, and
// the strip [2,5]x[0,3] below it. Together they tile this rectangle minus the cut without
// overlapping.
int CZX_FloatRect::Substract4(CZX_FloatRect& cut, CZX_FloatRect* out)
{
    Normalize();
    cut.Normalize();
    int count = 0;
    // Each candidate piece is clipped to this rectangle. With out null, only the count is
    // produced.
    auto add = [&](float l, float r, float b, float t) {
        CZX_FloatRect piece(l, r, b, t);
        piece.Normalize();
        piece.Intersect(*this);
        if (out)
            out[count] = piece;
        ++count;
    };
    if (cut.left > left)
        add(left, cut.left, bottom, top);
    if (right > cut.left && top > cut.top)
        add(cut.left, right, cut.top, top);
    if (cut.top > bottom && right > cut.right)
        add(cut.right, right, bottom, cut.top);
    if (cut.bottom > bottom)
        add(cut.left, cut.right, bottom, cut.bottom);
    return count;
}

ZX_RECT CZX_FloatRect::GetOutterRect() const
{
    // ZX_RECT is filled in field order left, top, right, bottom. The float bottom is floored into
    // top and the float top is ceiled into bottom. Example: [0.2,3.7]x[1.5,2.5] gives left 0, top
    // 1, right 4, bottom 3.
    ZX_RECT rect = {saturate(std::floor(left)), saturate(std::floor(bottom)),
                    saturate(std::ceil(right)), saturate(std::ceil(top))};
    rect.Normalize();
    return rect;
}

ZX_RECT CZX_FloatRect::GetInnerRect() const
{
    // When no whole number lies inside an axis, ceil exceeds floor. For example, [0.2, 0.8] gives
    // 1 and 0, and normalisation turns that into [0, 1].
    ZX_RECT rect = {saturate(std::ceil(left)), saturate(std::ceil(bottom)),
                    saturate(std::floor(right)), saturate(std::floor(top))};
    rect.Normalize();
    return rect;
}

ZX_RECT CZX_FloatRect::GetClosestRect() const
{
    ZX_RECT rect;
    closestInterval(left, right, rect.left, rect.right);
    // The float bottom and top map to the integer top and bottom, and closestInterval sorts each
    // pair.
    closestInterval(bottom, top, rect.top, rect.bottom);
    return rect;
}

bool CZX_FloatRect::Contains(const CZX_FloatRect& other) const
{
    // Both rectangles are normalised on copies, so either may come in unsorted. Edges count as
    // inside, so every rectangle contains itself.
    CZX_FloatRect self = *this;
    CZX_FloatRect inner = other;
    self.Normalize();
    inner.Normalize();
    return inner.left >= self.left && inner.right <= self.right && inner.bottom >= self.bottom
           && inner.top <= self.top;
}

bool CZX_FloatRect::Contains(float x, float y) const
{
    CZX_FloatRect self = *this;
    self.Normalize();
    return x >= self.left && x <= self.right && y >= self.bottom && y <= self.top;
}

void CZX_FloatRect::UpdateRect(float x, float y)
{
    left = std::min(left, x);
    right = std::max(right, x);
    bottom = std::min(bottom, y);
    top = std::max(top, y);
}

CZX_FloatRect CZX_FloatRect::GetBBox(const CZX_PointF* pPoints, int count)
{
    // Null points or a count below 1 give the default all-zero rectangle. Otherwise the box starts
    // at the first point, so the origin is not forced in.
    if (!pPoints || count < 1)
        return CZX_FloatRect();
    CZX_FloatRect box(pPoints[0].x, pPoints[0].x, pPoints[0].y, pPoints[0].y);
    for (int i = 1; i < count; ++i)
        box.UpdateRect(pPoints[i].x, pPoints[i].y);
    return box;
}

bool ZX_IsRectAdjacent(const CZX_FloatRect& r1, const CZX_FloatRect& r2, float alignTolerance,
                       float distanceTolerance, int direction)
{
    auto strict = [](const CZX_FloatRect& r) { return r.left < r.right && r.bottom < r.top; };
    // strict requires a positive width and height. Negative tolerances and any direction other
    // than 0 or 1 return false.
    if (!strict(r1) || !strict(r2) || alignTolerance < 0 || distanceTolerance < 0)
        return false;
    if (direction != 0 && direction != 1)
        return false;
    // Containment in either direction counts as adjacent, whatever the tolerances.
    if (r1.Contains(r2) || r2.Contains(r1))
        return true;
    bool sideBySide = direction == 0;
    float crossLow1 = sideBySide ? r1.bottom : r1.left;
    float crossHigh1 = sideBySide ? r1.top : r1.right;
    float crossLow2 = sideBySide ? r2.bottom : r2.left;
    float crossHigh2 = sideBySide ? r2.top : r2.right;
    // The cross axis is vertical for direction 0 and horizontal for direction 1. Centres may
    // differ by alignTolerance and extents by twice that.
    float centreShift = std::fabs((crossLow1 + crossHigh1) / 2 - (crossLow2 + crossHigh2) / 2);
    float extentShift = std::fabs((crossHigh1 - crossLow1) - (crossHigh2 - crossLow2));
    if (centreShift > alignTolerance || extentShift > 2 * alignTolerance)
        return false;
    float mainLow1 = sideBySide ? r1.left : r1.bottom;
    float mainHigh1 = sideBySide ? r1.right : r1.top;
    float mainLow2 = sideBySide ? r2.left : r2.bottom;
    float mainHigh2 = sideBySide ? r2.right : r2.top;
    // The gap along the main axis is 0 when the rectangles overlap on it. Example: r1 [0,10]x[0,5]
    // and r2 [12,20]x[0.5,5.5] with direction 0, alignTolerance 1 and distanceTolerance 3 have
    // centres 0.5 apart, equal heights and a gap of 2, so the result is true.
    float gap = 0;
    if (mainHigh1 < mainLow2)
        gap = mainLow2 - mainHigh1;
    else if (mainHigh2 < mainLow1)
        gap = mainLow1 - mainHigh2;
    return gap <= distanceTolerance;
}

void CZX_Matrix::Set(float a0, float b0, float c0, float d0, float e0, float f0)
{
    a = a0;
    b = b0;
    c = c0;
    d = d0;
    e = e0;
    f = f0;
}

void CZX_Matrix::Set(const float values[6])
{
    Set(values[0], values[1], values[2], values[3], values[4], values[5]);
}

void CZX_Matrix::SetReverse(const CZX_Matrix& m)
{
    // m is copied first, so this may be m itself. Only an exactly zero determinant is refused;
    // IsInvertible applies a tolerance instead.
    CZX_Matrix src = m;
    float det = src.a * src.d - src.b * src.c;
    if (det == 0)
        return;
    Set(src.d / det, -src.b / det, -src.c / det, src.a / det, (src.c * src.f - src.d * src.e) / det,
        -(src.a * src.f - src.b * src.e) / det);
}

void CZX_Matrix::Concat(float a0, float b0, float c0, float d0, float e0, float f0, bool prepended)
{
    Concat(CZX_Matrix(a0, b0, c0, d0, e0, f0), prepended);
}

void CZX_Matrix::Concat(const CZX_Matrix& other, bool prepended)
{
    // Copies allow other to be this. Example: this translates by (5, 0); appending a scale by 2
    // gives e = 10, so the origin lands at (10, 0).
    CZX_Matrix first = prepended ? other : *this;
    CZX_Matrix second = prepended ? *this : other;
    Set(first.a * second.a + first.b * second.c, first.a * second.b + first.b * second.d,
        first.c * second.a + first.d * second.c, first.c * second.b + first.d * second.d,
        first.e * second.a + first.f * second.c + second.e,
        first.e * second.b + first.f * second.d + second.f);
}

void CZX_Matrix::ConcatInverse(const CZX_Matrix& m, bool prepended)
{
    // A default matrix is the identity, and SetReverse leaves it so for a singular m. Concat then
    // changes nothing.
    CZX_Matrix inverse;
    inverse.SetReverse(m);
    Concat(inverse, prepended);
}

bool CZX_Matrix::IsInvertible() const
{
    return std::fabs(a * d - b * c) >= 0.0001f;
}

bool CZX_Matrix::Is90Rotated() const
{
    // The off-diagonal terms must exceed 1000 times the diagonal ones. An all-zero matrix fails
    // both this test and IsScaled.
    return std::fabs(b) > std::fabs(a * 1000) && std::fabs(c) > std::fabs(d * 1000);
}

bool CZX_Matrix::IsScaled() const
{
    return std::fabs(a) > std::fabs(b * 1000) && std::fabs(d) > std::fabs(c * 1000);
}

void CZX_Matrix::Translate(float x, float y, bool prepended)
{
    // A prepended translation runs before this matrix, so it passes through the linear part. With
    // a = 2, translating by (1, 0) adds 2 to e when prepended and 1 when appended.
    if (prepended) {
        e += a * x + c * y;
        f += b * x + d * y;
    } else {
        e += x;
        f += y;
    }
}

void CZX_Matrix::Scale(float sx, float sy, bool prepended)
{
    a *= sx;
    d *= sy;
    // Prepending scales row (a, b) by sx and row (c, d) by sy, leaving the translation alone.
    // Appending scales columns instead, which includes e and f.
    if (prepended) {
        b *= sx;
        c *= sy;
        return;
    }
    b *= sy;
    c *= sx;
    e *= sx;
    f *= sy;
}

void CZX_Matrix::Rotate(float radians, bool prepended)
{
    float cosine = std::cos(radians);
    float sine = std::sin(radians);
    // The unit x vector (1, 0) maps to (cos, sin); a quarter turn sends it to (0, 1).
    Concat(cosine, sine, -sine, cosine, 0, 0, prepended);
}

void CZX_Matrix::RotateAt(float radians, float x, float y, bool prepended)
{
    // With prepended true the net step moves (x, y) to the origin, rotates, and moves back, so
    // points turn about (x, y) before this matrix applies.
    Translate(x, y, prepended);
    Rotate(radians, prepended);
    Translate(-x, -y, prepended);
}

void CZX_Matrix::Shear(float alpha, float beta, bool prepended)
{
    // b = tan(alpha) adds tan(alpha)·x to y, and c = tan(beta) adds tan(beta)·y to x.
    Concat(1, ZXSYS_tan(alpha), ZXSYS_tan(beta), 1, 0, 0, prepended);
}

void CZX_Matrix::MatchRect(const CZX_FloatRect& dest, const CZX_FloatRect& src)
{
    // The widths are computed as left minus right; the signs cancel in the ratios. Example: src
    // [0,10]x[0,20] and dest [100,150]x[0,40] give a = 5, d = 2, e = 100 and f = 0, so (10, 20)
    // maps to (150, 40). A src side under 0.001 keeps scale 1.
    float srcWidth = src.left - src.right;
    float srcHeight = src.bottom - src.top;
    a = std::fabs(srcWidth) < 0.001f ? 1 : (dest.left - dest.right) / srcWidth;
    d = std::fabs(srcHeight) < 0.001f ? 1 : (dest.bottom - dest.top) / srcHeight;
    b = c = 0;
    e = dest.left - src.left * a;
    f = dest.bottom - src.bottom * d;
}

float CZX_Matrix::GetXUnit() const
{
    // The length of the image of the unit x vector (a, b). sqrt is skipped when one component is
    // zero.
    if (b == 0)
        return std::fabs(a);
    if (a == 0)
        return std::fabs(b);
    return std::sqrt(a * a + b * b);
}

float CZX_Matrix::GetYUnit() const
{
    if (c == 0)
        return std::fabs(d);
    if (d == 0)
        return std::fabs(c);
    return std::sqrt(c * c + d * d);
}

float CZX_Matrix::GetUnitArea() const
{
    // The absolute determinant: the factor by which the matrix scales areas.
    return std::fabs(a * d - b * c);
}

CZX_FloatRect CZX_Matrix::GetUnitRect() const
{
    CZX_FloatRect rect(0, 1, 0, 1);
    TransformRect(rect.left, rect.right, rect.top, rect.bottom);
    return rect;
}

void CZX_Matrix::GetUnitRect(CZX_RectF& rect) const
{
    CZX_FloatRect box = GetUnitRect();
    rect.left = box.left;
    // The bounding box's bottom is its smallest y, so it becomes the origin-size top, and width
    // and height come out non-negative.
    rect.top = box.bottom;
    rect.width = box.right - box.left;
    rect.height = box.top - box.bottom;
}

void CZX_Matrix::GetUnitParallelogram(CZX_ParallelogramF& prl) const
{
    // The corner is the image of the origin, and the sides are the images of the two unit vectors.
    prl = {e, f, a, b, c, d};
}

void CZX_Matrix::TransformPoint(float& x, float& y) const
{
    // x is overwritten before y is computed, so its old value is kept.
    float x0 = x;
    x = a * x0 + c * y + e;
    y = b * x0 + d * y + f;
}

void CZX_Matrix::TransformPoint(int32_t& x, int32_t& y) const
{
    float fx = float(x);
    float fy = float(y);
    TransformPoint(fx, fy);
    x = ZXSYS_round(fx);
    y = ZXSYS_round(fy);
}

void CZX_Matrix::TransformPoints(CZX_PointF* pPoints, int count) const
{
    for (int i = 0; pPoints && i < count; ++i)
        TransformPoint(pPoints[i].x, pPoints[i].y);
}

void CZX_Matrix::TransformPoints(CZX_Point* pPoints, int count) const
{
    for (int i = 0; pPoints && i < count; ++i)
        TransformPoint(pPoints[i].x, pPoints[i].y);
}

void CZX_Matrix::TransformVector(CZX_VectorF& v) const
{
    float x0 = v.x;
    // Vectors take no translation; only the linear part applies.
    v.x = a * x0 + c * v.y;
    v.y = b * x0 + d * v.y;
}

void CZX_Matrix::TransformVector(CZX_Vector& v) const
{
    CZX_VectorF mapped{float(v.x), float(v.y)};
    TransformVector(mapped);
    v.x = ZXSYS_round(mapped.x);
    v.y = ZXSYS_round(mapped.y);
}

float CZX_Matrix::TransformXDistance(float dx) const
{
    // The length of the image of (dx, 0), so the result is never negative.
    float x = a * dx;
    float y = b * dx;
    return std::sqrt(x * x + y * y);
}

int32_t CZX_Matrix::TransformXDistance(int32_t dx) const
{
    return ZXSYS_round(TransformXDistance(float(dx)));
}

float CZX_Matrix::TransformYDistance(float dy) const
{
    float x = c * dy;
    float y = d * dy;
    return std::sqrt(x * x + y * y);
}

int32_t CZX_Matrix::TransformYDistance(int32_t dy) const
{
    return ZXSYS_round(TransformYDistance(float(dy)));
}

float CZX_Matrix::TransformDistance(float dx, float dy) const
{
    CZX_VectorF v{dx, dy};
    TransformVector(v);
    return std::sqrt(v.x * v.x + v.y * v.y);
}

int32_t CZX_Matrix::TransformDistance(int32_t dx, int32_t dy) const
{
    return ZXSYS_round(TransformDistance(float(dx), float(dy)));
}

float CZX_Matrix::TransformDistance(float distance) const
{
    // The mean of the two unit lengths. Scales 2 and 4 turn a distance of 1 into 3.
    return (GetXUnit() + GetYUnit()) * distance * 0.5f;
}

void CZX_Matrix::TransformRect(float& left, float& right, float& top, float& bottom) const
{
    // The inputs may come in either order; the outputs always have left <= right and bottom <=
    // top.
    Bounds box = mappedBounds(*this, left, right, top, bottom);
    left = box.minX;
    right = box.maxX;
    bottom = box.minY;
    top = box.maxY;
}

void CZX_Matrix::TransformRect(CZX_RectF& rect) const
{
    Bounds box = mappedBounds(*this, rect.left, rect.left + rect.width, rect.top,
                              rect.top + rect.height);
    rect = {box.minX, box.minY, box.maxX - box.minX, box.maxY - box.minY};
}

void CZX_Matrix::TransformRect(CZX_Rect& rect) const
{
    CZX_RectF mapped{float(rect.left), float(rect.top), float(rect.width), float(rect.height)};
    TransformRect(mapped);
    // Each field is rounded on its own, so the right edge may differ from the rounded float right.
    // For example, left 0.4 with width 1.4 becomes left 0 and width 1, although 1.8 rounds to 2.
    rect = {ZXSYS_round(mapped.left), ZXSYS_round(mapped.top), ZXSYS_round(mapped.width),
            ZXSYS_round(mapped.height)};
}

void CZX_Matrix::TransformRect(ZX_RECT& rect) const
{
    Bounds box = mappedBounds(*this, float(rect.left), float(rect.right), float(rect.top),
                              float(rect.bottom));
    // ZX_RECT's field order puts the largest mapped y into top and the smallest into bottom.
    rect = {ZXSYS_round(box.minX), ZXSYS_round(box.maxY), ZXSYS_round(box.maxX),
            ZXSYS_round(box.minY)};
}

void CZX_Matrix::TransformRoundRect(CZX_RoundRectF& rect) const
{
    CZX_RectF box{rect.left, rect.top, rect.width, rect.height};
    TransformRect(box);
    // Radii scale by the lengths of the mapped unit axes. In the integer version below, the int32
    // overloads round the radii.
    rect = {box.left, box.top, box.width, box.height, TransformXDistance(rect.xRadius),
            TransformYDistance(rect.yRadius)};
}

void CZX_Matrix::TransformRoundRect(CZX_RoundRect& rect) const
{
    CZX_RectF box{float(rect.left), float(rect.top), float(rect.width), float(rect.height)};
    TransformRect(box);
    rect = {ZXSYS_round(box.left),  ZXSYS_round(box.top),
            ZXSYS_round(box.width), ZXSYS_round(box.height),
            TransformXDistance(rect.xRadius), TransformYDistance(rect.yRadius)};
}

void CZX_Matrix::TransformParallelogram(CZX_ParallelogramF& prl) const
{
    // The corner moves as a point, while the sides move as vectors, without translation.
    TransformPoint(prl.x, prl.y);
    CZX_VectorF side1{prl.x1, prl.y1};
    CZX_VectorF side2{prl.x2, prl.y2};
    TransformVector(side1);
    TransformVector(side2);
    prl.x1 = side1.x;
    prl.y1 = side1.y;
    prl.x2 = side2.x;
    prl.y2 = side2.y;
}

void CZX_Matrix::TransformParallelogram(CZX_Parallelogram& prl) const
{
    CZX_ParallelogramF mapped{float(prl.x),  float(prl.y),  float(prl.x1),
                              float(prl.y1), float(prl.x2), float(prl.y2)};
    TransformParallelogram(mapped);
    prl = {ZXSYS_round(mapped.x),  ZXSYS_round(mapped.y),  ZXSYS_round(mapped.x1),
           ZXSYS_round(mapped.y1), ZXSYS_round(mapped.x2), ZXSYS_round(mapped.y2)};
}

CZX_Matrix_3by3 CZX_Matrix_3by3::Inverse() const
{
    // The determinant is expanded along the first row. The returned entries are cofactors
    // transposed and divided by it.
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    if (std::fabs(double(det)) < 1e-7)
        return {0, 0, 0, 0, 0, 0, 0, 0, 0};
    return {(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det,
            (f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det,
            (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det};
}

CZX_Matrix_3by3 CZX_Matrix_3by3::Multiply(const CZX_Matrix_3by3& m) const
{
    // Gives this times m: entry (r, k) is row r of this dotted with column k of m.
    return {a * m.a + b * m.d + c * m.g, a * m.b + b * m.e + c * m.h, a * m.c + b * m.f + c * m.i,
            d * m.a + e * m.d + f * m.g, d * m.b + e * m.e + f * m.h, d * m.c + e * m.f + f * m.i,
            g * m.a + h * m.d + i * m.g, g * m.b + h * m.e + i * m.h, g * m.c + h * m.f + i * m.i};
}

CZX_Vector_3by1 CZX_Matrix_3by3::TransformVector(const CZX_Vector_3by1& v) const
{
    // v is treated as a column vector and multiplied on the right.
    return {a * v.x + b * v.y + c * v.z, d * v.x + e * v.y + f * v.z, g * v.x + h * v.y + i * v.z};
}
