// The plot windows open at their minimum size, 720 x 540, and scroll to every pixel of their
// 1000 x 1000 drawing panel and of their control column, on a screen without a window
// manager (plotscroll_wm_test.cpp: with one).
#include "gui/support/plot_scroll_cases.h"
