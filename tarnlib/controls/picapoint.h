#pragma once

namespace TarnLib {

// A length in picas and points; 12 points make a pica.
struct PicaPoint
{
    long long picas = 0;
    double points = 0.0;
};

} // namespace TarnLib
