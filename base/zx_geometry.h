// 2-D geometry: integer and float rectangles, the affine matrix with its
// transforms, a 3x3 matrix, a rectangle adjacency test and 1-D intervals.
// Arithmetic is in float; integer results are rounded halves away from zero.
#ifndef ZX_GEOMETRY_H
#define ZX_GEOMETRY_H

#include <cstdint>

template <typename T>
struct CZX_PSVTemplate {
    T x = 0;
    T y = 0;
};

template <typename T>
struct CZX_VTemplate {
    T x = 0;
    T y = 0;
};

// Origin-size rectangle.
template <typename T>
struct CZX_RTemplate {
    T left = 0;
    T top = 0;
    T width = 0;
    T height = 0;
};

// Round rectangle.
template <typename T>
struct CZX_RRTemplate {
    T left = 0;
    T top = 0;
    T width = 0;
    T height = 0;
    T xRadius = 0;
    T yRadius = 0;
};

// Parallelogram: a corner and two side vectors.
template <typename T>
struct CZX_PRLTemplate {
    T x = 0;
    T y = 0;
    T x1 = 0;
    T y1 = 0;
    T x2 = 0;
    T y2 = 0;
};

using CZX_PointF = CZX_PSVTemplate<float>;
using CZX_Point = CZX_PSVTemplate<int32_t>;
using CZX_VectorF = CZX_VTemplate<float>;
using CZX_Vector = CZX_VTemplate<int32_t>;
using CZX_RectF = CZX_RTemplate<float>;
using CZX_Rect = CZX_RTemplate<int32_t>;
using CZX_RoundRectF = CZX_RRTemplate<float>;
using CZX_RoundRect = CZX_RRTemplate<int32_t>;
using CZX_ParallelogramF = CZX_PRLTemplate<float>;
using CZX_Parallelogram = CZX_PRLTemplate<int32_t>;

struct ZX_RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;

    void Normalize();
    // An empty intersection becomes all zero; touching rectangles stay empty.
    void Intersect(const ZX_RECT& other);
    void Union(const ZX_RECT& other);
    // True when width and height fit in 32-bit signed arithmetic.
    bool Valid() const;
};

// The overlap of two intervals; touching intervals do not intersect.
bool GetIntersection(float low1, float high1, float low2, float high2, float& low, float& high);

class CZX_Matrix;

class CZX_FloatRect {
public:
    CZX_FloatRect() = default;
    CZX_FloatRect(float l, float r, float b, float t) : left(l), right(r), bottom(b), top(t) {}
    explicit CZX_FloatRect(const ZX_RECT& rect);

    void Normalize();
    void Intersect(const CZX_FloatRect& other);
    void Union(const CZX_FloatRect& other);
    void Transform(const CZX_Matrix* pMatrix);
    // Lists up to four pieces of this rectangle outside cut into out (room
    // for four); both rectangles are normalised. Gives the piece count.
    int Substract4(CZX_FloatRect& cut, CZX_FloatRect* out);
    ZX_RECT GetOutterRect() const;
    ZX_RECT GetInnerRect() const;
    ZX_RECT GetClosestRect() const;
    bool Contains(const CZX_FloatRect& other) const;
    bool Contains(float x, float y) const;
    // Grows a normalised rectangle to hold the point.
    void UpdateRect(float x, float y);
    static CZX_FloatRect GetBBox(const CZX_PointF* pPoints, int count);

    float left = 0;
    float right = 0;
    float bottom = 0;
    float top = 0;
};

// Side by side (direction 0) or one above the other (direction 1) within the
// tolerances; rectangles must be strictly normalised.
bool ZX_IsRectAdjacent(const CZX_FloatRect& r1, const CZX_FloatRect& r2, float alignTolerance,
                       float distanceTolerance, int direction);

// A point (x, y) maps to (a*x + c*y + e, b*x + d*y + f).
class CZX_Matrix {
public:
    CZX_Matrix() = default;
    CZX_Matrix(float a0, float b0, float c0, float d0, float e0, float f0)
        : a(a0), b(b0), c(c0), d(d0), e(e0), f(f0)
    {
    }

    void Set(float a0, float b0, float c0, float d0, float e0, float f0);
    void Set(const float values[6]);
    // The inverse of m; a singular m leaves this unchanged.
    void SetReverse(const CZX_Matrix& m);
    // Appended (prepended false): points are mapped by this, then by m.
    void Concat(float a0, float b0, float c0, float d0, float e0, float f0, bool prepended = false);
    void Concat(const CZX_Matrix& m, bool prepended = false);
    void ConcatInverse(const CZX_Matrix& m, bool prepended = false);

    bool IsInvertible() const;
    bool Is90Rotated() const;
    bool IsScaled() const;

    void Translate(float x, float y, bool prepended = false);
    void Scale(float sx, float sy, bool prepended = false);
    void Rotate(float radians, bool prepended = false);
    void RotateAt(float radians, float x, float y, bool prepended = false);
    void Shear(float alpha, float beta, bool prepended = false);
    // Maps src onto dest by scaling and translation.
    void MatchRect(const CZX_FloatRect& dest, const CZX_FloatRect& src);

    float GetXUnit() const;
    float GetYUnit() const;
    float GetUnitArea() const;
    CZX_FloatRect GetUnitRect() const;
    void GetUnitRect(CZX_RectF& rect) const;
    void GetUnitParallelogram(CZX_ParallelogramF& prl) const;

    void TransformPoint(float& x, float& y) const;
    void TransformPoint(int32_t& x, int32_t& y) const;
    void TransformPoints(CZX_PointF* pPoints, int count) const;
    void TransformPoints(CZX_Point* pPoints, int count) const;
    void TransformVector(CZX_VectorF& v) const;
    void TransformVector(CZX_Vector& v) const;
    float TransformXDistance(float dx) const;
    int32_t TransformXDistance(int32_t dx) const;
    float TransformYDistance(float dy) const;
    int32_t TransformYDistance(int32_t dy) const;
    float TransformDistance(float dx, float dy) const;
    int32_t TransformDistance(int32_t dx, int32_t dy) const;
    float TransformDistance(float distance) const;
    void TransformRect(float& left, float& right, float& top, float& bottom) const;
    void TransformRect(CZX_RectF& rect) const;
    void TransformRect(CZX_Rect& rect) const;
    void TransformRect(ZX_RECT& rect) const;
    void TransformRoundRect(CZX_RoundRectF& rect) const;
    void TransformRoundRect(CZX_RoundRect& rect) const;
    void TransformParallelogram(CZX_ParallelogramF& prl) const;
    void TransformParallelogram(CZX_Parallelogram& prl) const;

    float a = 1;
    float b = 0;
    float c = 0;
    float d = 1;
    float e = 0;
    float f = 0;
};

struct CZX_Vector_3by1 {
    float x = 0;
    float y = 0;
    float z = 0;
};

// Rows a b c / d e f / g h i.
class CZX_Matrix_3by3 {
public:
    // All zero when the matrix is singular.
    CZX_Matrix_3by3 Inverse() const;
    CZX_Matrix_3by3 Multiply(const CZX_Matrix_3by3& m) const;
    CZX_Vector_3by1 TransformVector(const CZX_Vector_3by1& v) const;

    float a = 1;
    float b = 0;
    float c = 0;
    float d = 0;
    float e = 1;
    float f = 0;
    float g = 0;
    float h = 0;
    float i = 1;
};

#endif
