// Circles and obrounds as outlines or filled, and lists of single points: obround,
// obround_rel and plot_points of the table, with the single-pixel routines they share.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>
#include <doz/platform/far.h>

namespace doz::curves {

void obround(Driver& d, std::int16_t x, std::int16_t y, std::int16_t a, std::int16_t b,
             std::uint16_t filled);
void obround_rel(Driver& d, std::int16_t dx, std::int16_t dy, std::int16_t a, std::int16_t b,
                 std::uint16_t filled);
void plot_points(Driver& d, std::int16_t n, platform::Far points);

// ObroundShape: which way the straight part runs, from the half sizes.
enum class ObroundShape : std::uint8_t { Circle, Wide, Tall };

// Plots the world point CurrentPoint + (ox, oy) if it lies in the window and maps onto
// the screen (columns 0-719, rows 0-347).
void plot_offset_point(Driver& d, std::int16_t ox, std::int16_t oy);

// Plots the eight images of the octant point (px, py) about CurrentPoint; for wide and
// tall shapes each image is moved by `straight` toward its own end of the long axis.
void plot_eight_way(Driver& d, ObroundShape shape, std::int16_t straight, std::int16_t px,
                    std::int16_t py);

}  // namespace doz::curves
