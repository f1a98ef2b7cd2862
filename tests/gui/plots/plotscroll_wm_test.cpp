// The plot windows open at their minimum size, 720 x 540, and scroll to every pixel of their
// 1000 x 1000 drawing panel and of their control column, under a window manager (openbox),
// which decorates the window and takes the title bar from the 540 pixels.
#define KIV_SHOT_SUFFIX "_wm"
#include "gui/support/plot_scroll_cases.h"
