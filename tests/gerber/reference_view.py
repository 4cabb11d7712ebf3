#!/usr/bin/env python3
"""The view of a script that doz gerber wrote, as another renderer's export options:
prints DPI ORIGIN_X ORIGIN_Y (the picture's lower left corner, in inches) for a
720 x 348 picture on exactly doz's pixel grid."""
import re
import sys

text = open(sys.argv[1]).read()
m = re.search(r'1 world unit = ([0-9.e-]+) (mm|mil); world x = \(X - ([-0-9.]+) mm\) / unit, '
              r'world y = \(([-0-9.]+) mm - Y\)', text)
unit = float(m.group(1)) * (1 if m.group(2) == 'mm' else 0.0254)
cx, cy = float(m.group(3)), float(m.group(4))
zoom = int(re.search(r'^set_zoom (\d+)', text, re.M).group(1))
xmin, ymin = map(int, re.search(r'^set_clip_window (-?\d+) (-?\d+)', text, re.M).groups())
pixel = zoom * unit
# World unit x covers [x - 0.5, x + 0.5): the screen's left edge is xmin - 0.5.
left = cx + (xmin - 0.5) * unit
top = cy - (ymin - 0.5) * unit
bottom = top - 348 * pixel
print(f'{25.4 / pixel:.6f} {left / 25.4:.6f} {bottom / 25.4:.6f}')
