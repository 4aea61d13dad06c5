#pragma once

namespace openfl {

// A 2D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Matrix() = default;
    Matrix(double a, double b, double c, double d, double tx, double ty)
        : a(a), b(b), c(c), d(d), tx(tx), ty(ty) {}

    void identity() { *this = Matrix(); }
    void translate(double dx, double dy) {
        tx += dx;
        ty += dy;
    }
    void scale(double sx, double sy) {
        a *= sx, c *= sx, tx *= sx;
        b *= sy, d *= sy, ty *= sy;
    }
    double mapX(double x, double y) const { return a * x + c * y + tx; }
    double mapY(double x, double y) const { return b * x + d * y + ty; }
    // False (and unchanged) for a transform that flattens everything.
    bool invert() {
        const double det = a * d - b * c;
        if (det == 0) return false;
        const Matrix m = *this;
        a = m.d / det;
        b = -m.b / det;
        c = -m.c / det;
        d = m.a / det;
        tx = -(a * m.tx + c * m.ty);
        ty = -(b * m.tx + d * m.ty);
        return true;
    }
};

} // namespace openfl
