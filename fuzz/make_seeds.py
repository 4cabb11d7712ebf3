#!/usr/bin/env python3
"""Writes the seed inputs of the table fuzzer into fuzz/corpus/table: short host
programs in the byte format of tests/support/call_program.cpp that open the driver,
set a window and call every drawing operation with plain arguments."""
import os
import struct
import sys

OPS = {
    'open_graphics': (0, 'WzS'), 'close_graphics': (1, ''), 'alloc_buffers': (2, 'WzS'),
    'free_buffers': (3, ''), 'get_work_buffer': (4, ''), 'draw_banner': (5, ''),
    'get_screen_extent': (6, 'WW'), 'set_colour': (8, 'w'), 'set_zoom': (10, 'z'),
    'set_clip_window': (11, 'wwww'), 'set_screen_offset': (12, 'ww'), 'set_cursor': (13, 'www'),
    'set_cursor_shape': (14, 'ww'), 'push_state': (15, ''), 'pop_state': (16, ''),
    'thick_arc': (17, 'wwwwwwww'), 'wide_line': (19, 'wwww'), 'wide_line_rel': (20, 'ww'),
    'obround': (21, 'wwwww'), 'obround_rel': (22, 'wwwww'), 'styled_line': (23, 'wwww'),
    'styled_line_rel': (24, 'ww'), 'dot_grid': (25, 'w'), 'dot_grid_offset': (26, 'www'),
    'plot_points': (27, 'wR'), 'line': (28, 'wwww'), 'line_rel': (29, 'ww'), 'move_to': (30, 'ww'),
    'move_rel': (31, 'ww'), 'draw_bitmap_rel': (32, 'Rwwwwwww'), 'bitmap_text_z': (33, 'wRww'),
    'bitmap_text_z_rel': (34, 'wRww'), 'stroke_text_z': (35, 'wRwww'),
    'stroke_text_z_rel': (36, 'wRwww'), 'bitmap_text': (37, 'Rww'), 'bitmap_text_rel': (38, 'Rww'),
    'stroke_text': (39, 'Rwww'), 'stroke_text_rel': (40, 'Rwww'), 'thick_segment': (41, 'wwwwww'),
    'thick_segment_rel': (42, 'wwww'), 'clear_rect': (43, 'wwww'), 'fill_rect': (44, 'wwww'),
    'invert_rect': (45, 'wwww'), 'set_xor_mode': (46, ''), 'set_or_mode': (47, ''),
    'save_rect': (49, 'wwww'), 'restore_rect': (50, ''), 'capture_rows': (51, 'wwC'),
}

def word(v):   # selector 6: the word as it stands
    return bytes([6]) + struct.pack('<H', v & 0xFFFF)

def zoom(v):   # selector 3: the word as it stands
    return bytes([3]) + struct.pack('<H', v & 0xFFFF)

def scratch():  # selector 0: host scratch words
    return bytes([0, 0, 0])

def text_at(offset_div4):  # selector 1: the text area, at 4 * n
    return bytes([1, offset_div4])

def area(sel, offset):  # 2: point lists, 3: bitmaps
    return bytes([sel]) + struct.pack('<H', offset)

def call(name, *args):
    index, kinds = OPS[name]
    out = bytes([index])
    it = iter(args)
    for k in kinds:
        if k == 'w':
            out += word(next(it))
        elif k == 'z':
            out += zoom(next(it))
        elif k in 'WSC':
            out += scratch()
        elif k == 'R':
            out += next(it)
    return out

def header(arena=b'\x00', own=b''):
    # arena, no host blocks, nothing freed, data seed, the input's own text bytes
    return arena + b'\x00' + b'\x00' + struct.pack('<H', 0x5EED) + bytes([len(own) // 2]) + own

OWN = b'\x05HELLOnear the edge\x00\x03ABC' + bytes([0x81, 0x82, 0x41, 0]) + b'\x00' * 4

def opened(z=1, window=(0, 0, 719, 347)):
    return call('open_graphics', z) + call('set_clip_window', *window) + call('set_screen_offset', 0, 0)

def drawing():
    s = b''
    s += call('fill_rect', 10, 10, 100, 50) + call('invert_rect', 50, 20, 200, 80)
    s += call('line', 0, 0, 719, 347) + call('line_rel', -300, 10) + call('move_to', 40, 300)
    s += call('styled_line', 5, 200, 600, 210) + call('wide_line', 300, 10, 310, 300)
    s += call('wide_line_rel', 50, -20) + call('styled_line_rel', -40, 40)
    s += call('dot_grid', 16) + call('dot_grid_offset', 24, 3, 5)
    s += call('obround', 200, 200, 30, 12, 0) + call('obround', 400, 200, 20, 20, 1)
    s += call('obround_rel', 10, 10, 40, 10, 1)
    s += call('plot_points', 40, area(2, 0))
    s += call('thick_segment', 100, 300, 400, 250, 9, 0) + call('thick_segment', 50, 50, 50, 200, 7, 1)
    s += call('thick_segment_rel', 30, 30, 5, 1)
    s += call('thick_arc', 360, 170, 400, 170, 360, 210, 40, 10)
    s += call('bitmap_text', text_at(0), 20, 330) + call('bitmap_text_rel', text_at(1), 8, -20)
    s += call('bitmap_text_z', 20, text_at(2), 300, 330) + call('bitmap_text_z_rel', 4, text_at(2), 0, -12)
    s += call('stroke_text', text_at(0), 100, 100, 3) + call('stroke_text_rel', text_at(6), 0, 40, 2)
    s += call('stroke_text_z', 30, text_at(1), 300, 100, 1) + call('stroke_text_z_rel', 9, text_at(1), 0, 30, 5)
    s += call('draw_bitmap_rel', area(3, 0), 16, 2, 3, 4, 15, 15, 0)
    s += call('draw_bitmap_rel', area(3, 64), 8, 1, 30, 4, 7, 7, 5)
    s += call('draw_banner') + call('set_cursor_shape', 1, 20) + call('set_cursor', 1, 300, 150)
    s += call('set_cursor_shape', 0, 0) + call('set_cursor', 1, 600, 300) + call('set_cursor', 0, 0, 0)
    s += call('save_rect', 3, 10, 200, 40) + call('clear_rect', 0, 0, 719, 347) + call('restore_rect')
    s += call('capture_rows', 340, 10, ) + call('get_screen_extent') + call('get_work_buffer')
    return s

SEEDS = {
    'open-draw-zoom1': header(own=OWN) + opened() + drawing() + call('close_graphics'),
    'open-draw-xor': header(own=OWN) + opened() + call('set_xor_mode') + drawing() + drawing(),
    'open-zoom3-offset': header(own=OWN) + opened(10) + call('set_zoom', 3) +
                         call('set_clip_window', -100, -100, 2000, 1000) + call('set_screen_offset', 5, 7) +
                         drawing() + call('push_state') + call('set_zoom', 7) + drawing() + call('pop_state'),
    'memory-cycle': header() + call('alloc_buffers', 45) + call('open_graphics', 46) + call('free_buffers') +
                    call('alloc_buffers', 0) + call('close_graphics') + call('close_graphics') +
                    call('open_graphics', 1) + call('get_work_buffer') + call('free_buffers') + drawing(),
    'nearly-full-arena': header(arena=bytes([2, 4])) + opened(10) + drawing() + call('close_graphics') +
                         call('open_graphics', 1) + drawing(),
    'full-for-zoom10': header(arena=bytes([3, 3])) + opened(10) + call('set_zoom', 10) + drawing(),
    'closed-draw': header(own=OWN) + call('set_clip_window', 0, 0, 719, 347) + drawing(),
    'colour-mode-before': header(arena=b'\x08', own=OWN) + opened() + drawing() + call('close_graphics') +
                          call('open_graphics', 1) + call('close_graphics'),
}

def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus', 'table')
    os.makedirs(out, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)
    return 0

if __name__ == '__main__':
    sys.exit(main())
