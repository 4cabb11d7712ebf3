// The text and block routines that honour the write mode, one set per mode: the
// bitmap-font character copy and the bitmap-block copy, each built for OR and XOR.
#include "text/mode_ops.h"

namespace doz::text {

const ModeOps kOrModeOps{draw_char_or, blit_block_or};
const ModeOps kXorModeOps{draw_char_xor, blit_block_xor};

}  // namespace doz::text
